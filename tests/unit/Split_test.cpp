#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <thread>
#include <utility>
#include <vector>

#include "Core/List.hpp"
#include "PlixUtil.hpp"
#include "TestSupport.hpp"

using namespace plix;
using PlixUtil::splitOn;
using I = std::int64_t;

namespace {

// An element whose equality writes each call, as (left id, right id), to a log.
struct Tracked {
  int id;
  I value;
};
std::vector<std::pair<int, int>>* equalityLog = nullptr;
bool operator==(const Tracked& a, const Tracked& b) {
  if (equalityLog) equalityLog->push_back({a.id, b.id});
  return a.value == b.value;
}

// Elements with ids 1, 2, ... and the delimiter with id 0 and value 0.
List<Tracked> tracked(const std::vector<I>& values) {
  std::vector<Tracked> xs;
  for (std::size_t i = 0; i < values.size(); ++i) xs.push_back({static_cast<int>(i) + 1, values[i]});
  return fromVector(std::move(xs));
}
const Tracked delimiter{0, 0};

template <class T>
std::vector<std::vector<T>> fields(List<List<T>> result) {
  std::vector<std::vector<T>> out;
  for (const List<T>& field : toVector(std::move(result))) out.push_back(toVector(field));
  return out;
}

// The endless repetition of `pattern`, from position `at`.
List<I> cycle(std::vector<I> pattern, std::size_t at = 0) {
  return List<I>::deferredCell([pattern = std::move(pattern), at]() -> Cell<I> {
    return Cons<I>{Lazy<I>(pattern[at]), cycle(pattern, (at + 1) % pattern.size())};
  });
}

List<I> tail(const List<I>& xs) { return xs.force()->tail; }

}  // namespace

TEST(SplitOn, TableOfCases) {
  using Fields = std::vector<std::vector<I>>;
  struct Case {
    std::vector<I> input;
    Fields expected;
  };
  const std::vector<Case> cases = {
      {{0, 1, 0, 0, 2, 0}, {{1}, {2}}}, {{}, {}},        {{0, 0, 0}, {}}, {{1, 2, 3}, {{1, 2, 3}}},
      {{1, 0, 2}, {{1}, {2}}},          {{0, 1}, {{1}}}, {{1, 0}, {{1}}}, {{1, 0, 0, 0, 2, 3}, {{1}, {2, 3}}},
  };
  for (const Case& c : cases) EXPECT_EQ(fields(splitOn<I>(0, fromVector(c.input))), c.expected);
}

TEST(SplitOn, ComparisonsInOrderWithTheirOperands) {
  using Calls = std::vector<std::pair<int, int>>;
  // Delimiter-first in the skip, element-first in the field scan.
  const Calls expected = {{0, 1}, {0, 2}, {2, 0}, {3, 0}, {0, 3}, {0, 4}, {0, 5}, {5, 0}, {6, 0}, {0, 6}};
  const std::vector<I> input = {0, 1, 0, 0, 2, 0};

  Calls fieldByField;
  equalityLog = &fieldByField;
  std::vector<std::vector<Tracked>> read;
  for (const Cons<List<Tracked>>& c : cells(splitOn(Lazy<Tracked>(delimiter), tracked(input))))
    read.push_back(toVector(c.head.force()));
  EXPECT_EQ(fieldByField, expected);
  ASSERT_EQ(read.size(), 2u);
  EXPECT_EQ(read[0].size(), 1u);
  EXPECT_EQ(read[0][0].id, 2);
  EXPECT_EQ(read[1][0].id, 5);

  // All cells of the result first, the fields afterwards: the same calls, once each.
  Calls cellsFirst;
  equalityLog = &cellsFirst;
  std::vector<Lazy<List<Tracked>>> cells = cellsOf(splitOn(Lazy<Tracked>(delimiter), tracked(input)));
  for (const auto& field : cells) (void)toVector(field.force());
  equalityLog = nullptr;
  std::sort(cellsFirst.begin(), cellsFirst.end());
  Calls sortedExpected = expected;
  std::sort(sortedExpected.begin(), sortedExpected.end());
  EXPECT_EQ(cellsFirst, sortedExpected);
}

TEST(SplitOn, EmptyAndDelimiterOnlyInputs) {
  std::vector<std::pair<int, int>> calls;
  equalityLog = &calls;
  // Nothing is compared, so a failing delimiter is never read.
  EXPECT_TRUE(splitOn(Lazy<Tracked>::deferred([]() -> Tracked { testsupport::fail(); }), List<Tracked>()).empty());
  EXPECT_TRUE(calls.empty());
  EXPECT_TRUE(splitOn(Lazy<Tracked>(delimiter), tracked({0, 0, 0})).empty());
  equalityLog = nullptr;
  EXPECT_EQ(calls, (std::vector<std::pair<int, int>>{{0, 1}, {0, 2}, {0, 3}}));
}

TEST(SplitOn, ReadsOnlyAsFarAsNeeded) {
  // [0, 0, 5, failing cell]: the first cell needs three comparisons and no
  // cell after the one that holds 5.
  std::vector<std::pair<int, int>> calls;
  equalityLog = &calls;
  List<Tracked> failingRest = List<Tracked>::deferredCell([]() -> Cell<Tracked> { testsupport::fail(); });
  List<Tracked> input = List<Tracked>::cons(
      Tracked{1, 0}, List<Tracked>::cons(Tracked{2, 0}, List<Tracked>::cons(Tracked{3, 5}, failingRest)));
  List<List<Tracked>> result = splitOn(Lazy<Tracked>(delimiter), input);
  EXPECT_EQ(calls.size(), 0u);
  ASSERT_FALSE(result.empty());
  equalityLog = nullptr;
  EXPECT_EQ(calls, (std::vector<std::pair<int, int>>{{0, 1}, {0, 2}, {0, 3}}));
  EXPECT_FALSE(failingRest.cell().failed() || failingRest.cell().evaluated());
}

TEST(SplitOn, FailingCellSurfacesOnlyWhereItIsNeeded) {
  List<I> input = List<I>::cons(1, List<I>::cons(2, List<I>::deferredCell([]() -> Cell<I> { testsupport::fail(); })));
  List<List<I>> result = splitOn<I>(0, input);
  List<I> field = result.force()->head.force();
  EXPECT_EQ(field.force()->head.force(), 1);
  EXPECT_EQ(tail(field).force()->head.force(), 2);
  EXPECT_THROW(tail(tail(field)).force(), plix::Failure);
  EXPECT_THROW(result.force()->tail.force(), plix::Failure);
  // What was read before stays readable.
  EXPECT_EQ(tail(field).force()->head.force(), 2);
}

TEST(SplitOn, FailingElementSurfacesWhenTheSkipComparesIt) {
  Lazy<I> f = Lazy<I>::deferred([]() -> I { testsupport::fail(); });
  List<List<I>> result = splitOn<I>(0, fromLazies<I>({1, 0, f, 3}));
  EXPECT_EQ(toVector(result.force()->head.force()), (std::vector<I>{1}));
  EXPECT_THROW(result.force()->tail.force(), plix::Failure);
}

TEST(SplitOn, EndlessInputs) {
  auto result = cells(splitOn<I>(0, cycle({1, 2, 0}))).begin();
  for (int i = 0; i < 1000; ++i, ++result) ASSERT_EQ(toVector(result->head.force()), (std::vector<I>{1, 2}));

  // [0, 1, 2, 3, ...]: the first cell after two comparisons, its field endless.
  int comparisons = 0;
  struct Counted {
    I value;
    int* comparisons;
    bool operator==(const Counted& o) const {
      ++*comparisons;
      return value == o.value;
    }
  };
  List<Counted> nats = iterate<Counted>(
      [](Counted c) {
        return Counted{c.value + 1, c.comparisons};
      },
      Counted{0, &comparisons});
  List<List<Counted>> endless = splitOn(Lazy<Counted>(Counted{0, &comparisons}), nats);
  auto field = cells(endless.force()->head.force()).begin();
  EXPECT_EQ(comparisons, 2);
  for (I expected = 1; expected <= 1000; ++expected, ++field) ASSERT_EQ(field->head.force().value, expected);
}

TEST(SplitOn, LongRunsAreScannedInLoopsNotNestedCalls) {
  // Half a million delimiters, a field of as many elements, as many more
  // delimiters, then 7: read on a thread with an ordinary stack.
  constexpr I n = 500'000;
  List<I> input = List<I>::cons(7, List<I>());
  for (I i = 0; i < n; ++i) input = List<I>::cons(0, input);
  for (I i = 0; i < n; ++i) input = List<I>::cons(1, input);
  for (I i = 0; i < n; ++i) input = List<I>::cons(0, input);
  std::vector<std::vector<I>> read;
  std::thread([&] {
    List<List<I>> result = splitOn<I>(0, input);
    List<List<I>> second = result.force()->tail;  // skips, scans the field, skips again
    read.push_back(toVector(second.force()->head.force()));
    read.push_back({static_cast<I>(cellsOf(result.force()->head.force()).size())});
  }).join();
  EXPECT_EQ(read, (std::vector<std::vector<I>>{{7}, {n}}));
}

TEST(SplitOn, NonSymmetricEqualityStillMovesOn) {
  // 9 equals the delimiter only as the left operand: the skip, delimiter on
  // the left, starts a field at 9, and a field keeps its first element, so
  // every field is non-empty and the split ends.
  struct Skewed {
    I value;
    bool operator==(const Skewed& o) const { return value == o.value || (value == 9 && o.value == 0); }
  };
  List<Skewed> input = fromVector<Skewed>({{9}, {1}, {9}, {0}, {9}, {9}});
  std::vector<std::vector<I>> values;
  auto result = cells(splitOn(Lazy<Skewed>(Skewed{0}), input)).begin();
  // Bounded: a fault would give fields without end.
  for (int i = 0; i < 10 && result != std::default_sentinel; ++i, ++result) {
    values.emplace_back();
    for (const Skewed& s : toVector(result->head.force())) values.back().push_back(s.value);
  }
  EXPECT_EQ(values, (std::vector<std::vector<I>>{{9, 1}, {9}, {9}, {9}}));
}
