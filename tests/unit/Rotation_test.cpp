/*
 * Checks without, which drops the element at an index, and the rotations rotateR and rotateL, with
 * attention to what is read and when. Lists are built from cells that count their readings or
 * raise, and sameAs compares elements and tails by identity, so a deferred or shared part can be
 * told from one computed early or copied. A negative count turns one rotation into the other. A
 * right step gives its first cell without reading the input, whereas a left step has to read it.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "Core/List.hpp"
#include "Failure/Failure.hpp"
#include "PlixUtil.hpp"
#include "TestSupport.hpp"

using namespace plix;
using PlixUtil::rotateL;
using PlixUtil::rotateR;
using PlixUtil::without;
using I = std::int64_t;

namespace {

constexpr I minI = std::numeric_limits<I>::min();

using testsupport::failureOf;

// The endless list from, from + 1, ...; `cells` counts the cells computed.
List<I> countingFrom(I from, int* cells) {
  // The recursive call returns another deferred cell, so one reading makes one cell and the
  // recursion does not run on. The counter is held by pointer and must outlive the list.
  return List<I>::deferredCell([from, cells]() -> Cell<I> {
    ++*cells;
    return Cons<I>{Lazy<I>(from), countingFrom(from + 1, cells)};
  });
}

// The list must have at least count cells, since the cell is dereferenced without a check. Exactly
// count cells are read: the tail after the last value is taken but not forced, and the cell counts
// in the tests rely on that.
std::vector<I> firstValues(List<I> xs, std::size_t count) {
  std::vector<I> out;
  for (; out.size() < count; xs = List<I>(xs.force()->tail)) out.push_back(xs.force()->head.force());
  return out;
}

// The reference points into the cell that the list holds, so the list must stay alive while it is
// used and must not be empty.
const Cons<I>& firstCell(const List<I>& xs) { return *xs.force(); }

}  // namespace

TEST(Without, TableOfCases) {
  struct Case {
    I n;
    std::vector<I> input, expected;
  };
  // An index outside the list, negative ones included, removes nothing. minI is tested because
  // taking one from it would overflow.
  const std::vector<Case> cases = {
      {0, {1, 2, 3}, {2, 3}},
      {1, {1, 2, 3}, {1, 3}},
      {2, {1, 2, 3}, {1, 2}},
      {3, {1, 2, 3}, {1, 2, 3}},
      {-1, {1, 2, 3}, {1, 2, 3}},
      {minI, {1, 2, 3}, {1, 2, 3}},
      {0, {1}, {}},
      {0, {}, {}},
      {5, {}, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(toVector(without(c.n, fromVector(c.input))), c.expected) << "without " << c.n;
  }
}

TEST(Without, RemovedAtTheFrontGivesTheInputsOwnRemainder) {
  List<I> input = fromVector<I>({1, 2, 3});
  const Cons<I>& rest = firstCell(input.force()->tail);
  List<I> removed = without(0, input);
  const Cons<I>& result = firstCell(removed);
  // Equal values would not be enough here: sameAs shows that the element and the tail are the
  // input's own, so nothing behind the removed element was rebuilt.
  EXPECT_TRUE(result.head.sameAs(rest.head));
  EXPECT_TRUE(result.tail.sameAs(rest.tail));
  // Further in: the cells after the removed element are the input's own.
  List<I> later = without(1, input);
  EXPECT_TRUE(firstCell(firstCell(later).tail).tail.sameAs(firstCell(rest.tail).tail));
}

TEST(Without, NeverReadsTheIndexOfAnEmptyListNorTheRemovedElement) {
  EXPECT_TRUE(without(testsupport::failing<I>(), List<I>()).empty());
  Lazy<I> f = testsupport::failing<I>();
  List<I> input = fromLazies<I>({Lazy<I>(1), f, Lazy<I>(3)});
  // Reading the whole result forces 1 and 3 and passes over f, which would raise if it were
  // evaluated.
  EXPECT_EQ(toVector(without(1, input)), (std::vector<I>{1, 3}));
  EXPECT_FALSE(f.failed());
  // The index is read with the first cell, not before.
  List<I> result = without(testsupport::failing<I>(), fromVector<I>({1}));
  EXPECT_THROW(result.force(), plix::Failure);
}

TEST(Without, EndlessListGivesEndlessResultCellByCell) {
  int cells = 0;
  List<I> result = without(2, countingFrom(0, &cells));
  EXPECT_EQ(cells, 0);
  EXPECT_EQ(firstValues(result, 5), (std::vector<I>{0, 1, 3, 4, 5}));
  // Five results need six input cells, 0 to 5, because the cell of the removed 2 has to be passed
  // as well.
  EXPECT_EQ(cells, 6);
}

TEST(Rotation, TableOfCases) {
  using Rotate = List<I> (*)(I, List<I>);
  struct Case {
    const char* name;
    Rotate rotate;
    I n;
    std::vector<I> input, expected;
  };
  const Rotate right = &rotateR<I>, left = &rotateL<I>;
  // Counts beyond the length wrap round: right by 4 on three elements equals right by 1. -minI
  // does not fit the type, so the direction cannot be turned by simply negating the count.
  const std::vector<Case> cases = {
      {"R", right, 1, {1, 2, 3}, {3, 1, 2}},
      {"R", right, 2, {1, 2, 3}, {2, 3, 1}},
      {"R", right, 4, {1, 2, 3}, {3, 1, 2}},
      {"L", left, 1, {1, 2, 3}, {2, 3, 1}},
      {"L", left, 3, {1, 2, 3}, {1, 2, 3}},
      {"L", left, 5, {1, 2, 3}, {3, 1, 2}},
      {"R", right, -1, {1, 2, 3}, {2, 3, 1}},
      {"L", left, -1, {1, 2, 3}, {3, 1, 2}},
      {"R", right, 0, {}, {}},
      {"L", left, 0, {}, {}},
      {"R", right, 5, {7}, {7}},
      {"L", left, 5, {7}, {7}},
      // The smallest count: 2^63 steps in the direction of a negative count,
      // 2^63 being 2 modulo 3, 0 modulo 4 and 3 modulo 5.
      {"R", right, minI, {1, 2, 3}, {3, 1, 2}},
      {"L", left, minI, {1, 2, 3}, {2, 3, 1}},
      {"R", right, minI, {1, 2, 3, 4}, {1, 2, 3, 4}},
      {"L", left, minI, {1, 2, 3, 4, 5}, {3, 4, 5, 1, 2}},
      {"L", left, minI, {7}, {7}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(toVector(c.rotate(c.n, fromVector(c.input))), c.expected) << "rotate" << c.name << " " << c.n;
  }
}

TEST(Rotation, ZeroStepsGiveTheListItself) {
  List<I> input = fromVector<I>({1, 2});
  // A rotation by one full turn has equal contents too; identity shows that zero steps add no new
  // cells.
  EXPECT_TRUE(rotateR(0, input).sameAs(input));
  EXPECT_TRUE(rotateL(0, input).sameAs(input));
}

TEST(Rotation, EmptyListRotatedRightHasAFirstCellThatFailsWhenRead) {
  const std::string last = "Prelude.last: empty list", init = "Prelude.init: empty list";
  struct Case {
    List<I> result;
    std::string element, rest;
  };
  // One right step puts the last element in front of the rest, so an empty list gives the failures
  // of last and init. From the second step on, last has to examine a tail that is itself the
  // earlier failing init, so the head raises the init failure too.
  const std::vector<Case> cases = {
      {rotateR(1, List<I>()), last, init},  {rotateR(2, List<I>()), init, init},    {rotateR(3, List<I>()), init, init},
      {rotateL(-1, List<I>()), last, init}, {rotateL(minI, List<I>()), init, init},
  };
  for (const Case& c : cases) {
    // Reading this cell must succeed; the failures sit in its head and tail.
    const Cons<I>& cell = firstCell(c.result);
    EXPECT_EQ(failureOf([&] { (void)cell.head.force(); }), c.element);
    EXPECT_EQ(failureOf([&] { (void)cell.tail.empty(); }), c.rest);
  }
}

// Made without reading anything; examining the result's first cell, even
// only to learn whether it is empty, raises.
TEST(Rotation, EmptyListRotatedLeftFailsWhenTheResultIsExamined) {
  const std::string tail = "Prelude.tail: empty list";
  // A negative right count means left steps, 2^63 of them for minI, and building these lists still
  // raises nothing.
  for (const List<I>& rotated :
       {rotateL(1, List<I>()), rotateL(4, List<I>()), rotateR(-2, List<I>()), rotateR(minI, List<I>())}) {
    EXPECT_EQ(failureOf([&] { (void)rotated.empty(); }), tail);
  }
}

TEST(Rotation, RightStepsReadNothingUntilTheResultIsRead) {
  int cells = 0;
  List<I> failingCell = List<I>::deferredCell([&cells]() -> Cell<I> {
    ++cells;
    testsupport::fail();
  });
  List<I> result = rotateR(1, failingCell);
  EXPECT_EQ(cells, 0);
  // The first cell is available although the input's own cell fails, because its head and tail are
  // both still deferred.
  const Cons<I>& cell = firstCell(result);
  EXPECT_THROW((void)cell.head.force(), plix::Failure);
  EXPECT_THROW((void)cell.tail.force(), plix::Failure);
  EXPECT_EQ(cells, 1);  // the failure is kept, not recomputed
}

TEST(Rotation, ElementsAreHandedOnUnread) {
  Lazy<I> f = testsupport::failing<I>();
  List<I> right = rotateR(1, fromLazies<I>({Lazy<I>(1), Lazy<I>(2), f}));
  const Cons<I>& first = firstCell(right);
  // The failing element has moved to the front, so the tail can be read whole.
  EXPECT_EQ(toVector(first.tail), (std::vector<I>{1, 2}));
  EXPECT_THROW((void)first.head.force(), plix::Failure);

  List<I> left = rotateL(1, fromLazies<I>({f, Lazy<I>(2), Lazy<I>(3)}));
  // cellsOf collects the elements without evaluating them; toVector would force f and raise.
  std::vector<Lazy<I>> elements = cellsOf(left);
  ASSERT_EQ(elements.size(), 3u);
  EXPECT_EQ(elements[0].force(), 2);
  EXPECT_EQ(elements[1].force(), 3);
  EXPECT_TRUE(elements[2].sameAs(f));  // the moved element itself, at the end
}

TEST(Rotation, LeftRotationReadsNPlusOneCellsWhenItsFirstCellIsRead) {
  int cells = 0;
  List<I> one = rotateL(1, countingFrom(1, &cells));
  EXPECT_EQ(cells, 0);
  (void)one.force();
  // One cell for the element that moves to the end and one for the new first element; three steps
  // read 3 + 1 = 4.
  EXPECT_EQ(cells, 2);
  EXPECT_EQ(firstValues(one, 4), (std::vector<I>{2, 3, 4, 5}));

  int moreCells = 0;
  List<I> three = rotateL(3, countingFrom(0, &moreCells));
  EXPECT_EQ(moreCells, 0);
  (void)three.force();
  EXPECT_EQ(moreCells, 4);
  EXPECT_EQ(firstValues(three, 3), (std::vector<I>{3, 4, 5}));
  // The negative count rotates the other way: right steps read nothing.
  int none = 0;
  (void)rotateL(-3, countingFrom(0, &none)).force();
  EXPECT_EQ(none, 0);
}

// 1,000,000 is 1 modulo 3, so the expected lists are those of a single step. Reading through the
// nested steps must not exhaust the stack.
TEST(Rotation, AMillionStepsOnThreeElements) {
  // One step per count: a million nested steps, read whole.
  EXPECT_EQ(toVector(rotateR(1'000'000, fromVector<I>({1, 2, 3}))), (std::vector<I>{3, 1, 2}));
  EXPECT_EQ(toVector(rotateL(1'000'000, fromVector<I>({1, 2, 3}))), (std::vector<I>{2, 3, 1}));
  EXPECT_EQ(toVector(rotateR(-1'000'000, fromVector<I>({1, 2, 3}))), (std::vector<I>{2, 3, 1}));
}
