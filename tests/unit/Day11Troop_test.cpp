// The monkey record and the starting troop.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "Day11Support.hpp"
#include "Failure/Failure.hpp"
#include "TestSupport.hpp"

using namespace day11test;
using plix::Lazy;
using plix::List;
using testsupport::failing;
using testsupport::failureOf;

// The table is a constant, complete before any code runs.
static_assert(startingTable.size() == 8 && startingTable[6].kind == OpKind::square &&
              startingTable[1].items.levels().size() == 8 && startingTable[7].ifNotDivisible == 0);

// Forces the whole starting troop and compares it with literals. The divisors multiply to 9699690,
// and the equal addresses show that initialMonkeys hands out one object instead of a new troop per
// call.
TEST(Day11Troop, StartingTroop) {
  const auto held = holdings(initialMonkeys());
  ASSERT_EQ(held.size(), 8u);
  const std::vector<std::size_t> sizes = {2, 8, 7, 4, 3, 1, 5, 6};
  for (std::size_t i = 0; i < 8; ++i) EXPECT_EQ(held[i].size(), sizes[i]) << i;
  EXPECT_EQ(held[1], levels({95, 88, 75, 81, 91, 67, 65, 84}));
  EXPECT_EQ(counts(initialMonkeys()), std::vector<std::int64_t>(8, 0));
  EXPECT_EQ(divisorProduct(startingTable), 2u * 7 * 3 * 11 * 17 * 5 * 13 * 19);
  EXPECT_EQ(&initialMonkeys(), &initialMonkeys()) << "built once";
}

// Residues modulo a number that some divisor does not divide would pick the
// wrong receivers: such a troop is not built.
TEST(Day11Troop, ResidueTroopNeedsEveryDivisorToDivideTheModulus) {
  // A residue keeps divisibility by d only if d divides the modulus. With all / 19 = 510510, the
  // level 510510 would reduce to 0 and pass a test by 19 that the exact level fails.
  const std::uint64_t all = divisorProduct(startingTable);
  EXPECT_NO_THROW((void)troopFromTable(startingTable, ResidueArithmetic(all)));
  EXPECT_THROW((void)troopFromTable(startingTable, ResidueArithmetic(all / 19)), std::invalid_argument);
  EXPECT_THROW((void)troopFromTable(startingTable, ResidueArithmetic(all + 1)), std::invalid_argument);
}

TEST(Day11Troop, OperationsAndReceiverTestsAreExact) {
  struct Row {
    const char* name;
    std::function<Worry()> got;
    Worry want;
  };
  // got is a function, so each operation runs inside the loop below. Results past 64 bits must
  // stay exact: 2^32 squared is 2^64, and 2^63 - 1 plus 5 is 2^63 + 4.
  const std::vector<Row> ops = {
      {"op 6 of -5", [] { return op(startingMonkey(6))(Worry(-5)); }, Worry(25)},
      {"op 1 of 2^63", [] { return op(startingMonkey(1))(pow2(63)); }, Worry(11) * pow2(63)},
      {"op 6 of 2^32", [] { return op(startingMonkey(6))(pow2(32)); }, pow2(64)},
      {"op 7 of 2^63-1", [] { return op(startingMonkey(7))(Worry(maxInt)); }, pow2(63) + Worry(4)},
      {"op 0 of 54", [] { return op(startingMonkey(0))(Worry(54)); }, Worry(162)},
  };
  for (const Row& r : ops) EXPECT_EQ(r.got(), r.want) << r.name;
  EXPECT_EQ(pow2(63) + Worry(4), Worry::fromDecimal("9223372036854775812"));

  struct Case {
    std::int64_t monkey;
    Worry level;
    std::int64_t receiver;
  };
  // Zero passes any divisibility test, and negative levels follow the same rule as positive ones:
  // for monkey 2, -6 goes to 5 and -7 to 1. At 2^64 and 2^64 + 1 the lowest bit still decides
  // between receivers 2 and 6.
  const std::vector<Case> tests = {
      {4, Worry(0), 0}, {2, Worry(-6), 5},           {2, Worry(-7), 1},
      {0, pow2(64), 2}, {0, pow2(64) + Worry(1), 6}, {6, Worry(13) * pow2(70), 2},
  };
  for (const Case& t : tests) EXPECT_EQ(target(startingMonkey(t.monkey))(t.level), t.receiver) << t.level.decimal();
}

TEST(Day11Troop, FieldsAreDeferredAndIndependent) {
  // Counts how often the deferred record is built. Four accessors read m, the last one failing,
  // and built still ends at 1: the record is kept after the first force, and the bad count spoils
  // no other field.
  int built = 0;
  const Lazy<Monkey> m = plix::defer([&] {
    ++built;
    Monkey r = startingMonkey(0);
    r.insp = failing<std::int64_t>("no count");
    return r;
  });
  EXPECT_EQ(built, 0);
  EXPECT_EQ(plix::toVector(items(m)), levels({54, 53}));
  EXPECT_EQ(op(m)(Worry(2)), Worry(6));
  EXPECT_EQ(target(m)(Worry(3)), 6);
  EXPECT_EQ(failureOf([&] { (void)insp(m); }), "no count");
  EXPECT_EQ(built, 1);

  // A record of failing fields builds without any work.
  const Monkey bad{List<Worry>::deferred([]() -> List<Worry> { plix::raiseList(plix::ListError::headOfEmpty); }),
                   failing<Operation<Worry>>("op"), failing<ReceiverTest<Worry>>("target"),
                   failing<std::int64_t>("insp")};
  // Each failure names the field that was read, so the other failing fields were left alone.
  EXPECT_EQ(failureOf([&] { (void)items(bad); }), "Prelude.head: empty list");
  EXPECT_EQ(failureOf([&] { (void)op(bad); }), "op");
}
