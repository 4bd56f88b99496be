// Rounds and the round driver.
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

TEST(Day11Round, OneRound) {
  EXPECT_TRUE(plix::cellsOf(monkeyRound(Troop())).empty());
  const Troop t = monkeyRound(initialMonkeys());
  EXPECT_EQ(counts(t), (std::vector<std::int64_t>{2, 8, 8, 6, 15, 6, 6, 20}));
  const auto held = holdings(t);
  EXPECT_TRUE(held[4].empty());
  EXPECT_TRUE(held[6].empty());
  EXPECT_TRUE(held[7].empty());
  EXPECT_EQ(held[2], levels({8281}));
}

TEST(Day11Round, RoundIsTheTurnsInOrder) {
  // The round on its working copy agrees with the turn built of insertions,
  // on the starting troop and on one with self-throws and deferred counts.
  Monkey lazyCount = sender({4, 5, 6}, 2);
  lazyCount.insp = plix::defer([] { return std::int64_t{100}; });
  Monkey square = startingMonkey(6);
  square.target = ReceiverTest<Worry>([](const Worry& w) { return w.mod(3) == 0 ? std::int64_t{2} : std::int64_t{1}; });
  Monkey selfish = startingMonkey(3);
  selfish.target =
      ReceiverTest<Worry>([](const Worry& w) { return w.mod(2) == 0 ? std::int64_t{1} : std::int64_t{0}; });
  for (const Troop& start : {initialMonkeys(), troopOf({square, selfish, lazyCount})}) {
    Troop byRound = start;
    Troop byTurns = start;
    for (int round = 0; round < 6; ++round) {
      byRound = monkeyRound(byRound);
      const auto n = static_cast<std::int64_t>(plix::cellsOf(byTurns).size());
      for (std::int64_t i = 0; i < n; ++i) byTurns = monkeyCycle(byTurns, i);
      ASSERT_EQ(holdings(byRound), holdings(byTurns)) << round;
      ASSERT_EQ(counts(byRound), counts(byTurns)) << round;
    }
  }
}

TEST(Day11Round, FailingCountStaysDeferredThroughRounds) {
  Monkey bad = sender({1, 2}, 1);
  bad.insp = failing<std::int64_t>("count");
  const Troop t = runRounds(5)(troopOf({bad, sender({}, 0)}));
  EXPECT_EQ(insp(monkeys(t)[1]), 5 * 2);
  EXPECT_EQ(failureOf([&] { (void)insp(monkeys(t)[0]); }), "count");
}

TEST(Day11Round, DriverCounts) {
  EXPECT_TRUE(applyTimes(0, monkeyRound)(initialMonkeys()).sameAs(initialMonkeys()));
  EXPECT_EQ(counts(applyTimes(1, monkeyRound)(initialMonkeys())), counts(monkeyRound(initialMonkeys())));
  EXPECT_EQ(counts(applyTimes(20, monkeyRound)(initialMonkeys())), countsAfter20);
  EXPECT_EQ(counts(runRounds(20)(initialMonkeys())), countsAfter20);
  // The starting troop is the same after any number of rounds.
  EXPECT_EQ(counts(initialMonkeys()), std::vector<std::int64_t>(8, 0));
  EXPECT_EQ(holdings(initialMonkeys())[0], levels({54, 53}));

  // The generic driver on a plain step.
  const auto twice = [](std::int64_t x) { return 2 * x; };
  EXPECT_EQ(applyTimes(0, twice)(std::int64_t{3}), 3);
  EXPECT_EQ(applyTimes(1, twice)(std::int64_t{3}), 6);
  EXPECT_EQ(applyTimes(10, twice)(std::int64_t{3}), 3072);
}

TEST(Day11Round, NegativeCountIsAnErrorWhenApplied) {
  const auto never = runRounds(-1);  // made without a failure
  EXPECT_EQ(failureOf([&] { (void)never(initialMonkeys()); }), "applyTimes: negative count -1");
  EXPECT_EQ(failureOf([] { (void)applyTimes(minInt, [](int x) { return x; })(1); }),
            "applyTimes: negative count -9223372036854775808");
}

// The residue simulation agrees with the exact one round after round: every
// inspection count, and every worry level modulo the product of the divisors.
// The exact levels double in length at each squaring; 66 rounds take about a
// second.
TEST(Day11Round, ResiduesAgreeWithExactLevels) {
  constexpr int rounds = 66;
  const std::uint64_t m = divisorProduct(startingTable);
  TroopOf<Worry> exact = initialMonkeys();
  TroopOf<Residue> residues = troopFromTable(startingTable, ResidueArithmetic(m));
  for (int round = 1; round <= rounds; ++round) {
    exact = monkeyRound(exact);
    residues = monkeyRound(residues);
    ASSERT_EQ(counts(exact), counts(residues)) << "round " << round;
    const auto big = holdings(exact);
    const auto small = holdings(residues);
    ASSERT_EQ(big.size(), small.size());
    for (std::size_t i = 0; i < big.size(); ++i) {
      ASSERT_EQ(big[i].size(), small[i].size()) << "round " << round << " monkey " << i;
      for (std::size_t k = 0; k < big[i].size(); ++k)
        ASSERT_EQ(static_cast<std::uint64_t>(big[i][k].mod(static_cast<std::int64_t>(m))), small[i][k].value)
            << "round " << round << " monkey " << i << " item " << k;
    }
  }
}

// The rounds' table forms on both representations: one receiver for both
// outcomes, and a receiver outside the troop, which raises only when a level
// goes to it.
TEST(Day11Round, TableFormsWithOneOrAnOutsideReceiver) {
  const std::vector<MonkeyRow> oneReceiver = {{{3}, OpKind::add, 1, 2, 1, 1}, {{}, OpKind::add, 0, 1, 0, 0}};
  const std::vector<MonkeyRow> outsideUsed = {{{3}, OpKind::add, 1, 2, 9, 1}, {{}, OpKind::add, 0, 1, 0, 0}};
  const std::vector<MonkeyRow> outsideUnused = {{{4}, OpKind::add, 1, 2, 9, 1}, {{}, OpKind::add, 0, 1, 0, 0}};
  const auto check = [&](const auto& arith) {
    const auto one = monkeyRound(troopFromTable(oneReceiver, arith));
    EXPECT_EQ(counts(one), (std::vector<std::int64_t>{1, 1}));
    EXPECT_EQ(holdings(one)[0], (std::vector{arith.lift(4)}));
    EXPECT_EQ(failureOf([&] { (void)monkeyRound(troopFromTable(outsideUsed, arith)); }), "Prelude.!!: index too large");
    EXPECT_EQ(counts(monkeyRound(troopFromTable(outsideUnused, arith))), (std::vector<std::int64_t>{1, 1}));
  };
  check(ExactArithmetic{});
  check(ResidueArithmetic(2));
}
