#include <gtest/gtest.h>

#include <compare>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "Core/List.hpp"
#include "Core/Text.hpp"
#include "Failure/Failure.hpp"
#include "PlixUtil.hpp"

using namespace plix;
using PlixUtil::mostCommon;
using I = std::int64_t;

namespace {

// A record ordered and compared by its key alone; equality tests are logged
// as (left tag, right tag), comparisons counted.
struct Keyed {
  I key;
  char tag;
};
std::vector<std::pair<char, char>> equalityLog;
int comparisons = 0;
bool operator==(const Keyed& a, const Keyed& b) {
  equalityLog.emplace_back(a.tag, b.tag);
  return a.key == b.key;
}
std::strong_ordering operator<=>(const Keyed& a, const Keyed& b) {
  ++comparisons;
  return a.key <=> b.key;
}

void resetLogs() {
  equalityLog.clear();
  comparisons = 0;
}

}  // namespace

TEST(MostCommon, TableOfCases) {
  struct Case {
    std::vector<I> input;
    I expected;
  };
  const std::vector<Case> cases = {
      {{4}, 4},              // one element
      {{3, 1, 2}, 1},        // all counts 1: the smallest
      {{3, 3, 1, 1, 2}, 1},  // two values twice: the smaller
      {{1, 2, 3, 3, 2}, 2},  //
      {{2, 7, 7, 1, 7}, 7},  // three times
      {{5, -1, 5, -1}, -1},  // negative below positive
  };
  for (const Case& c : cases) EXPECT_EQ(mostCommon(fromVector(c.input)).force(), c.expected);
}

TEST(MostCommon, EmptyListIsTheHeadFailure) {
  resetLogs();
  try {
    (void)mostCommon(List<Keyed>());
    FAIL();
  } catch (const Failure& f) {
    EXPECT_EQ(failureText(f), "Prelude.head: empty list");
  }
  EXPECT_EQ(comparisons, 0);
  EXPECT_TRUE(equalityLog.empty());
}

TEST(MostCommon, GivesTheFirstOfTheEqualElementsItself) {
  std::vector<Lazy<Keyed>> input = {Keyed{1, 'B'}, Keyed{2, 'X'}, Keyed{1, 'A'}};
  Lazy<Keyed> result = mostCommon(fromLazies(input));
  EXPECT_TRUE(result.sameAs(input[0]));
  EXPECT_EQ(result->tag, 'B');
}

TEST(MostCommon, GroupsWithTheOpenGroupsFirstElementOnTheLeft) {
  resetLogs();
  EXPECT_EQ(mostCommon(fromVector<Keyed>({{5, 'a'}, {5, 'b'}, {5, 'c'}})).force().tag, 'a');
  EXPECT_EQ(equalityLog, (std::vector<std::pair<char, char>>{{'a', 'b'}, {'a', 'c'}}));

  // Sorted: 1a 1c 1d 2b 2e; n - 1 tests, a new group opening at 2b.
  resetLogs();
  EXPECT_EQ(mostCommon(fromVector<Keyed>({{1, 'a'}, {2, 'b'}, {1, 'c'}, {1, 'd'}, {2, 'e'}})).force().tag, 'a');
  EXPECT_EQ(equalityLog, (std::vector<std::pair<char, char>>{{'a', 'c'}, {'a', 'd'}, {'a', 'b'}, {'b', 'e'}}));
}

TEST(MostCommon, OneElementNeedsNoComparisonAndStaysUnread) {
  resetLogs();
  Lazy<Keyed> f = Lazy<Keyed>::deferred([]() -> Keyed { throw std::runtime_error("F"); });
  Lazy<Keyed> result = mostCommon(fromLazies<Keyed>({f}));
  EXPECT_TRUE(result.sameAs(f));
  EXPECT_FALSE(f.evaluated() || f.failed());
  EXPECT_EQ(comparisons, 0);
  EXPECT_TRUE(equalityLog.empty());
}

TEST(MostCommon, EqualCountsKeepTheOrderOfTheirValues) {
  // Counts 2, 3, 3, 1 for keys 1 to 4: the larger count wins, and of the two
  // threes the smaller key; then, of the elements with key 2, the earliest.
  std::vector<Keyed> input = {{3, 'p'}, {2, 'q'}, {1, 'r'}, {4, 's'}, {3, 't'}, {2, 'u'}, {1, 'v'}, {3, 'w'}, {2, 'x'}};
  EXPECT_EQ(mostCommon(fromVector(input)).force().tag, 'q');
}

TEST(MostCommon, StableOverManyEqualElements) {
  // Sixty records: key 0 at every even position, keys 1 to 3 between. Key 0
  // wins, and of its thirty records the first in the input.
  std::vector<Lazy<Keyed>> elements;
  for (int i = 0; i < 60; ++i) elements.push_back(Keyed{i % 2 == 0 ? 0 : 1 + i % 3, static_cast<char>('A' + i)});
  EXPECT_TRUE(mostCommon(fromLazies(elements)).sameAs(elements[0]));
}
