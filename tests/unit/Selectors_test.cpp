/*
 * Checks first2, first3 and middle, which pick elements from a list by position. Two kinds of
 * failure are kept apart throughout: a cell that raises shows how far the list itself was walked,
 * and an element that raises shows whether a value was evaluated. The selectors read the cells
 * they need at the call and hand elements on unevaluated, so a list that is too short fails at
 * once while a failing element waits until it is forced.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Failure/Failure.hpp"
#include "PlixUtil.hpp"
#include "TestSupport.hpp"

using namespace plix;
using PlixUtil::first2;
using PlixUtil::first3;
using PlixUtil::middle;

namespace {

// The text ends in a line end, unlike that of the ErrorCall in the last test.
const std::string first2Failure = "src\\PlixUtil:40:1-27: Non-exhaustive patterns in function first2\n";
const std::string first3Failure = "src\\PlixUtil:43:1-34: Non-exhaustive patterns in function first3\n";

using testsupport::failureOf;

List<std::int64_t> ints(std::vector<std::int64_t> xs) { return fromVector(std::move(xs)); }

// `xs` followed by a cell that fails when read; counts how often it is read.
List<std::int64_t> thenFailingCell(std::vector<std::int64_t> xs, int* reads) {
  // The count goes up before the raise, so a failed reading is counted too. The failure of tail
  // serves here because its text differs from the selectors' own.
  List<std::int64_t> out = List<std::int64_t>::deferredCell([reads]() -> Cell<std::int64_t> {
    ++*reads;
    raiseList(ListError::tailOfEmpty);
  });
  // Adding from the last value to the first leaves the values in their given order, with the
  // failing cell behind them.
  for (auto it = xs.rbegin(); it != xs.rend(); ++it) out = List<std::int64_t>::cons(*it, std::move(out));
  return out;
}

List<std::int64_t> naturals() {
  // The list 0, 1, 2, ... has no end, so a selector that measured it would not return.
  return iterate<std::int64_t>([](std::int64_t n) { return n + 1; }, 0);
}

}  // namespace

TEST(Selectors, First2) {
  const auto p = first2(ints({4, 9, 1, 7}));
  EXPECT_EQ(p.first.force(), 4);
  EXPECT_EQ(p.second.force(), 9);
  EXPECT_EQ(first2(ints({4, 9})).second.force(), 9);
  EXPECT_EQ(first2(naturals()).second.force(), 1);
  EXPECT_EQ(failureOf([] { (void)first2(ints({})); }), first2Failure);
  // All the cells it needs are read before either component is available.
  EXPECT_EQ(failureOf([] { (void)first2(ints({4})).first.force(); }), first2Failure);

  // Elements stay the list's own, unevaluated.
  const List<std::int64_t> withF = fromLazies<std::int64_t>({testsupport::failing<std::int64_t>(), 9});
  const auto q = first2(withF);
  EXPECT_EQ(q.second.force(), 9);
  EXPECT_FALSE(q.first.evaluated());
  EXPECT_TRUE(q.first.sameAs(withF.force()->head));
  EXPECT_EQ(failureOf([&] { (void)q.first.force(); }), "F");

  int reads = 0;
  const auto r = first2(thenFailingCell({4, 9}, &reads));
  // 4 * 10 + 9 = 49 checks both components at once.
  EXPECT_EQ(r.first.force() * 10 + r.second.force(), 49);
  EXPECT_EQ(reads, 0);
}

TEST(Selectors, First3) {
  const auto t = first3(ints({1, 2, 3, 4}));
  EXPECT_EQ(std::vector<std::int64_t>({t.first.force(), t.second.force(), t.third.force()}),
            std::vector<std::int64_t>({1, 2, 3}));
  EXPECT_EQ(first3(ints({1, 2, 3})).third.force(), 3);
  EXPECT_EQ(first3(naturals()).third.force(), 2);
  // The lengths 0, 1 and 2 are all those too short for three components.
  for (const auto& xs : {std::vector<std::int64_t>{}, {1}, {1, 2}})
    EXPECT_EQ(failureOf([&] { (void)first3(ints(xs)); }), first3Failure) << xs.size();

  // Cells in order: a failing cell raises its own failure, and no later
  // cell is read once the list has ended.
  int reads = 0;
  EXPECT_EQ(failureOf([&] { (void)first3(thenFailingCell({1, 2}, &reads)); }), "Prelude.tail: empty list");
  EXPECT_EQ(reads, 1);
  EXPECT_EQ(first3(thenFailingCell({1, 2, 3}, &reads)).second.force(), 2);
  // Still the 1 from the call before: three cells are enough, so the failing fourth adds nothing.
  EXPECT_EQ(reads, 1);
  const List<std::int64_t> withF = fromLazies<std::int64_t>({1, testsupport::failing<std::int64_t>(), 3});
  EXPECT_EQ(first3(withF).third.force(), 3);
}

TEST(Selectors, Middle) {
  // The index is half the length, rounded down and counted from 0: four elements give index 2, the
  // later of the two in the middle.
  const std::vector<std::pair<std::vector<std::int64_t>, std::int64_t>> rows = {
      {{7}, 7}, {{1, 2}, 2}, {{1, 2, 3}, 2}, {{1, 2, 3, 4}, 3}, {{1, 2, 3, 4, 5}, 3}, {{1, 2, 3, 4, 5, 6}, 4},
  };
  for (const auto& [xs, want] : rows) EXPECT_EQ(middle(ints(xs)).force(), want) << xs.size();

  // Only the chosen element is evaluated, when the result is read.
  const List<std::int64_t> withF = fromLazies<std::int64_t>({1, testsupport::failing<std::int64_t>(), 3, 4});
  // Length 4 selects index 2; the failing element at index 1 is passed without being evaluated.
  EXPECT_EQ(middle(withF).force(), 3);
  const List<std::int64_t> choosesF = fromLazies<std::int64_t>({1, 2, testsupport::failing<std::int64_t>(), 4, 5});
  // The chosen element, index 2 of five, fails, yet this call does not raise; the failure waits
  // for force.
  const Lazy<std::int64_t> chosen = middle(choosesF);
  EXPECT_EQ(failureOf([&] { (void)chosen.force(); }), "F");

  // The count needs every cell.
  int reads = 0;
  // Here middle itself raises, before there is a result to force, because the length must be known
  // before an element can be chosen.
  EXPECT_EQ(failureOf([&] { (void)middle(thenFailingCell({1, 2, 3}, &reads)); }), "Prelude.tail: empty list");
  EXPECT_EQ(reads, 1);
}

TEST(Selectors, MiddleOfTheEmptyList) {
  try {
    (void)middle(ints({}));
    // Reached when nothing was raised; without it the test would pass in that case.
    FAIL();
  } catch (const Failure& f) {
    // std::get throws when the failure is of another kind, so a wrong kind fails the test as well.
    const auto& e = std::get<ErrorCall>(f.kind());
    EXPECT_EQ(e.message, "called PlixUtil.middle on empty list.");
    // Stops the test here if the count is wrong, so that callSites[0] is not read from an empty
    // vector.
    ASSERT_EQ(e.callSites.size(), 1u);
    const CallSite& s = e.callSites[0];
    EXPECT_EQ(s.function, "error");
    EXPECT_EQ(s.file, "src\\PlixUtil");
    EXPECT_EQ(s.package, "Plix22-0.1.0.0-9qJntPG1QJFLB8WCjWGsJC");
    EXPECT_EQ(s.module, "PlixUtil");
    EXPECT_EQ(std::vector<std::int64_t>({s.startLine, s.startColumn, s.endLine, s.endColumn}),
              std::vector<std::int64_t>({23, 13, 23, 18}));
    // The end position checked above is absent from the text, which gives the start 23:13 alone.
    EXPECT_EQ(failureText(f),
              "called PlixUtil.middle on empty list.\nCallStack (from HasCallStack):\n  error, called at "
              "src\\PlixUtil:23:13 in Plix22-0.1.0.0-9qJntPG1QJFLB8WCjWGsJC:PlixUtil");
  }
}
