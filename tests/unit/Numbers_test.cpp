/*
 * Checks three conversions to 64-bit integers: unDigits folds decimal digits, readBin folds binary
 * characters, and readChar subtracts 48 from a character's code. A table covers plain results,
 * wrap-around and the pattern failure. The other tests feed lists whose cells or elements raise or
 * log when read, so the message or log that comes out shows in what order the list was consumed.
 * That order matters because it decides which of two failures a caller sees.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "Failure/Failure.hpp"
#include "PlixUtil.hpp"
#include "TestSupport.hpp"

using namespace plix;
using PlixUtil::readBin;
using PlixUtil::readChar;
using PlixUtil::unDigits;

namespace {

// The line end is part of the failure's text, so the comparisons below depend on it.
const std::string toBinFailure = "src\\PlixUtil:(36,5)-(37,17): Non-exhaustive patterns in function toBin\n";

List<std::int64_t> digits(std::vector<std::int64_t> ds) { return fromVector(std::move(ds)); }

using testsupport::failureOf;

}  // namespace

TEST(Numbers, TableOfCases) {
  struct Row {
    std::string name;
    std::function<std::int64_t()> call;
    std::optional<std::int64_t> result;  // none: the pattern failure of toBin
  };
  const std::int64_t minInt = std::numeric_limits<std::int64_t>::min();
  const std::int64_t maxInt = std::numeric_limits<std::int64_t>::max();
  // Both folds multiply by the base and add, modulo 2^64. Nineteen 9s make 10^19 - 1, which less
  // 2^64 is -8446744073709551617; 64 binary 1s make 2^64 - 1, read as -1, and a 1 followed by 64
  // 0s is 2^64, read as 0.
  const std::vector<Row> rows = {
      {"unDigits []", [] { return unDigits(digits({})); }, 0},
      {"unDigits [7]", [] { return unDigits(digits({7})); }, 7},
      {"unDigits [42]", [] { return unDigits(digits({42})); }, 42},
      {"unDigits [1,2,3]",
       [] {
         return unDigits(digits({1, 2, 3}));
       },
       123},
      {"unDigits [0,0,5]",
       [] {
         // Leading zeros keep the total at 0, so they do not change the result.
         return unDigits(digits({0, 0, 5}));
       },
       5},
      {"unDigits [1,23]",
       [] {
         // Elements are not limited to 0..9: 1 * 10 + 23 = 33.
         return unDigits(digits({1, 23}));
       },
       33},
      {"unDigits [1,-5]",
       [] {
         // A negative element is simply added: 1 * 10 - 5 = 5.
         return unDigits(digits({1, -5}));
       },
       5},
      {"unDigits nineteen 9s", [] { return unDigits(digits(std::vector<std::int64_t>(19, 9))); },
       -8'446'744'073'709'551'617},
      {"unDigits [min, 0] wraps",
       [=] {
         // -2^63 * 10 is -5 * 2^64, which wraps to 0.
         return unDigits(digits({minInt, 0}));
       },
       0},
      {"readBin \"\"", [] { return readBin(text("")); }, 0},
      {"readBin \"0\"", [] { return readBin(text("0")); }, 0},
      {"readBin \"101\"", [] { return readBin(text("101")); }, 5},
      {"readBin \"0011\"", [] { return readBin(text("0011")); }, 3},
      {"readBin 0 then 63 1s", [] { return readBin(text("0" + std::string(63, '1'))); }, maxInt},
      {"readBin 64 1s", [] { return readBin(text(std::string(64, '1'))); }, -1},
      {"readBin 1 then 63 0s", [] { return readBin(text("1" + std::string(63, '0'))); }, minInt},
      {"readBin 1 then 64 0s", [] { return readBin(text("1" + std::string(64, '0'))); }, 0},
      {"readBin \"102\"", [] { return readBin(text("102")); }, std::nullopt},
      {"readBin \"10\" and a line end", [] { return readBin(text("10\n")); }, std::nullopt},
      {"readBin \"\\x{661}\" (a non-ASCII digit)", [] { return readBin(text("\xd9\xa1")); }, std::nullopt},
      {"readChar '0'", [] { return readChar(U'0'); }, 0},
      {"readChar '9'", [] { return readChar(U'9'); }, 9},
      {"readChar 'A'", [] { return readChar(U'A'); }, 17},
      {"readChar 'a'", [] { return readChar(U'a'); }, 49},
      {"readChar ' '", [] { return readChar(U' '); }, -16},
      {"readChar code 0", [] { return readChar(U'\0'); }, -48},
      {"readChar code 1114111", [] { return readChar(U'\U0010FFFF'); }, 1'114'063},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    if (row.result) {
      EXPECT_EQ(row.call(), *row.result);
    } else {
      EXPECT_EQ(failureOf([&] { (void)row.call(); }), toBinFailure);
    }
  }
}

TEST(Numbers, ReadBinStopsAtTheFirstBadCharacter) {
  // "2" first: its failure comes before the failing second character is read.
  Lazy<Char> second = testsupport::failing<Char>("second read");
  EXPECT_EQ(failureOf([&] { (void)readBin(fromLazies<Char>({Lazy<Char>(U'2'), second})); }), toBinFailure);
  // A deferred value that had been read would be either evaluated or failed, so both being false
  // shows it was left alone.
  EXPECT_FALSE(second.evaluated() || second.failed());

  // The other way round the deferred character's own failure surfaces.
  EXPECT_EQ(failureOf([] {
              (void)readBin(fromLazies<Char>({testsupport::failing<Char>("first read"), Lazy<Char>(U'2')}));
            }),
            "first read");
}

TEST(Numbers, WholeInputIsTraversedBeforeAnyElementIsRead) {
  // unDigits: first element fails, third cell fails: the cell wins.
  List<std::int64_t> third = List<std::int64_t>::deferredCell([]() -> Cell<std::int64_t> {
    raise(ErrorCall{"third cell", {}});
  });
  // The element in between is an ordinary 1, so the two messages in competition are those of the
  // first element and the third cell.
  List<std::int64_t> ds = List<std::int64_t>::cons(testsupport::failing<std::int64_t>("first element"),
                                                   List<std::int64_t>::cons(Lazy<std::int64_t>(1), third));
  EXPECT_EQ(failureOf([&] { (void)unDigits(ds); }), "third cell");

  // readBin: a bad character before a failing cell still yields to the cell.
  Text bits = Text::cons(Lazy<Char>(U'x'), Text::deferredCell([]() -> Cell<Char> {
                           raise(ErrorCall{"late cell", {}});
                         }));
  EXPECT_EQ(failureOf([&] { (void)readBin(bits); }), "late cell");
}

TEST(Numbers, ReadsCellsThenElementsFirstToLastEachOnce) {
  std::vector<std::string> log;
  auto logged = [&](std::vector<std::int64_t> values) {
    // Builds the list back to front; each cell and each element notes its reading.
    List<std::int64_t> xs = List<std::int64_t>::deferredCell([&log]() -> Cell<std::int64_t> {
      log.push_back("end");
      return std::nullopt;
    });
    // The index is unsigned and is tested before it is decremented, so three values give 2, 1, 0
    // and an empty vector gives no pass.
    for (std::size_t i = values.size(); i-- > 0;) {
      const std::int64_t v = values[i];
      // i and v are copied because the element is read after the loop has ended; log is held by
      // reference and must outlive the list.
      Lazy<std::int64_t> head = defer([&log, i, v] {
        log.push_back("element " + std::to_string(i));
        return v;
      });
      // xs is captured by value before the assignment, so the new cell gets the list built so far
      // as its tail instead of referring to itself.
      xs = List<std::int64_t>::deferredCell([&log, i, head, xs]() -> Cell<std::int64_t> {
        log.push_back("cell " + std::to_string(i));
        return Cons<std::int64_t>{head, xs};
      });
    }
    return xs;
  };
  // ((0 * 10 + 4) * 10 + 0) * 10 + 2 = 402.
  EXPECT_EQ(unDigits(logged({4, 0, 2})), 402);
  // The whole log is compared, so a second reading of a cell or element would add an entry and
  // fail the test.
  EXPECT_EQ(log,
            (std::vector<std::string>{"cell 0", "cell 1", "cell 2", "end", "element 0", "element 1", "element 2"}));
}
