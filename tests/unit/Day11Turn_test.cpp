// A monkey's turn and its parts.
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

TEST(Day11Turn, HandleItems) {
  EXPECT_TRUE(plix::cellsOf(handleItems(sender({}, 0))).empty());
  // No items: op and target are not even read.
  EXPECT_TRUE(plix::cellsOf(handleItems(Monkey{List<Worry>(), failing<Operation<Worry>>("op"),
                                               failing<ReceiverTest<Worry>>("t"), failing<std::int64_t>("i")}))
                  .empty());

  // Monkey 0 triples its levels and sends even results to 2, odd ones to 6: 54 becomes 162 for 2,
  // and 53 becomes 159 for 6. The list of throws keeps the item order.
  const auto throws = plix::toVector(handleItems(startingMonkey(0)));
  ASSERT_EQ(throws.size(), 2u);
  EXPECT_EQ(throws[0].first.force(), 2);
  EXPECT_EQ(throws[0].second.force(), Worry(162));
  EXPECT_EQ(throws[1].first.force(), 6);
  EXPECT_EQ(throws[1].second.force(), Worry(159));

  // op runs once per item: the receiver test sees the level that is thrown.
  int calls = 0;
  // This op adds a running call number, so running it again for the receiver test would show in
  // calls. The levels come to 54 + 1 = 55 and 53 + 2 = 55; 55 is odd, hence receiver 6.
  Monkey counted = startingMonkey(0);
  counted.op = Operation<Worry>([&calls](const Worry& x) { return x + Worry(++calls); });
  const auto once = plix::toVector(handleItems(counted));
  EXPECT_EQ(once[0].second.force(), Worry(55));
  EXPECT_EQ(once[0].first.force(), 6);
  EXPECT_EQ(once[1].second.force(), Worry(55));
  EXPECT_EQ(calls, 2);
}

TEST(Day11Turn, AddItemAppendsOrRaisesOutsideTheTroop) {
  const Troop t = addItem(Throw{2, Worry(7)}, initialMonkeys());
  auto held = holdings(t);
  EXPECT_EQ(held[2], levels({76, 81, 50, 93, 96, 81, 83, 7}));
  auto before = holdings(initialMonkeys());
  // Without the appended 7 the holdings must equal the starting ones, so no other list changed.
  held[2].pop_back();
  EXPECT_EQ(held, before);

  // The sign is reported ahead of the length: minInt on an empty troop is a negative index, while
  // 0 there is too large.
  EXPECT_EQ(failureOf([] { (void)addItem(Throw{-1, Worry(7)}, initialMonkeys()); }), "Prelude.!!: negative index");
  EXPECT_EQ(failureOf([] { (void)addItem(Throw{8, Worry(7)}, initialMonkeys()); }), "Prelude.!!: index too large");
  EXPECT_EQ(failureOf([] { (void)addItem(Throw{minInt, Worry(7)}, Troop()); }), "Prelude.!!: negative index");
  EXPECT_EQ(failureOf([] { (void)addItem(Throw{0, Worry(7)}, Troop()); }), "Prelude.!!: index too large");
}

TEST(Day11Turn, ClearMonkey) {
  const Troop t = clearMonkey(1, initialMonkeys());
  EXPECT_TRUE(plix::toVector(monkeys(t)[1].items).empty());
  // Clearing adds the number of items held to the count, here 0 + 8.
  EXPECT_EQ(counts(t), (std::vector<std::int64_t>{0, 8, 0, 0, 0, 0, 0, 0}));
  // Unlike addItem, clearMonkey accepts an index outside the troop and leaves items and counts as
  // they were.
  for (std::int64_t outside : {std::int64_t{8}, std::int64_t{-1}, maxInt, minInt}) {
    const Troop same = clearMonkey(outside, initialMonkeys());
    EXPECT_EQ(holdings(same), holdings(initialMonkeys()));
    EXPECT_EQ(counts(same), counts(initialMonkeys()));
  }
  // The count wraps: maxInt plus one item is minInt.
  EXPECT_EQ(counts(clearMonkey(0, troopOf({sender({5}, 0, maxInt)}))), std::vector<std::int64_t>{minInt});
  // The count stays deferred: a failing one surfaces only when read.
  Monkey bad = sender({5, 6}, 0);
  bad.insp = failing<std::int64_t>("count");
  const Troop cleared = clearMonkey(0, troopOf({bad}));
  EXPECT_TRUE(plix::toVector(monkeys(cleared)[0].items).empty());
  EXPECT_EQ(failureOf([&] { (void)counts(cleared); }), "count");
}

TEST(Day11Turn, MonkeyCycleOfMonkeyOne) {
  const Troop t = monkeyCycle(initialMonkeys(), 1);
  auto held = holdings(t);
  auto want = holdings(initialMonkeys());
  // Monkey 1 multiplies by 11, and its last item lands first. So 84 and 91 reach monkey 3 as 924,
  // 1001, and the others reach monkey 4 from 65 * 11 = 715 back to 95 * 11 = 1045.
  want[1] = {};
  want[3] = levels({83, 85, 85, 63, 924, 1001});
  want[4] = levels({85, 52, 64, 715, 737, 891, 825, 968, 1045});
  EXPECT_EQ(held, want);
  EXPECT_EQ(counts(t), (std::vector<std::int64_t>{0, 8, 0, 0, 0, 0, 0, 0}));
  // The troop given is unchanged.
  EXPECT_EQ(holdings(initialMonkeys())[1].size(), 8u);

  EXPECT_EQ(failureOf([] { (void)monkeyCycle(initialMonkeys(), -1); }), "Prelude.!!: negative index");
  EXPECT_EQ(failureOf([] { (void)monkeyCycle(initialMonkeys(), 8); }), "Prelude.!!: index too large");
}

TEST(Day11Turn, SelfThrowWaitsForTheNextTurn) {
  // Monkey 0 throws to itself. Its old items must be gone before the throws land, or the new
  // levels would be lost with them.
  const Troop t = troopOf({sender({10, 20}, 0), sender({1}, 1)});
  for (const Troop& after : {monkeyCycle(t, 0), monkeyRound(t)}) {
    auto held = holdings(after);
    EXPECT_EQ(held[0], levels({21, 11}));  // the last throw first
    EXPECT_EQ(insp(monkeys(after)[0]), 2);
  }
  EXPECT_EQ(holdings(monkeyCycle(t, 0))[1], levels({1}));
  EXPECT_EQ(holdings(monkeyRound(t))[1], levels({2}));
  // The order flips every round: 10, 20 becomes 21, 11, then 12, 22, then 23, 13. The counts grow
  // by 2 and 1 a round.
  EXPECT_EQ(counts(runRounds(3)(t)), (std::vector<std::int64_t>{6, 3}));
  EXPECT_EQ(holdings(runRounds(3)(t))[0], levels({23, 13}));
}

TEST(Day11Turn, ThrowOutsideTheTroopRaisesInTurnAndRound) {
  // Monkey 1 throws to index 2, one past the end of this troop of two. The level is not dropped
  // silently by the turn or by the round.
  const Troop t = troopOf({sender({1}, 0), sender({1}, 2)});
  EXPECT_EQ(failureOf([&] { (void)monkeyCycle(t, 1); }), "Prelude.!!: index too large");
  EXPECT_EQ(failureOf([&] { (void)monkeyRound(t); }), "Prelude.!!: index too large");
  const Troop n = troopOf({sender({1}, -3)});
  EXPECT_EQ(failureOf([&] { (void)monkeyCycle(n, 0); }), "Prelude.!!: negative index");
  EXPECT_EQ(failureOf([&] { (void)monkeyRound(n); }), "Prelude.!!: negative index");
}
