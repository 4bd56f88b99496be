/*
 * Checks the monkey simulation from its constant table up to the printed answers: building a
 * troop, one monkey's turn, whole rounds, the product of the two largest counts, and the text
 * form. Troops are lazy lists of lazy records, so the helpers force them into plain vectors that
 * can be compared with literals. Many tests plant a value that raises when forced, which turns
 * "this is not read" into something a test can observe. The shared starting troop feeds most of
 * the tests, so they rely on turns and rounds returning new troops and leaving their argument
 * unchanged. Two independent references back the results: exact big integers against residues, and
 * a flat loop against the lazy rounds.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <limits>
#include <string>
#include <vector>

#include "TestSupport.hpp"
#include "FlatRounds.hpp"
#include "Days/Day11.hpp"
#include "Failure/Failure.hpp"

using namespace Days::Day11;
using plix::Lazy;
using plix::List;

namespace {

// The two ends of the 64-bit range serve both as extreme indexes and as counts that wrap.
constexpr std::int64_t maxInt = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t minInt = std::numeric_limits<std::int64_t>::min();

using testsupport::failing;
using testsupport::failureOf;


// Built by shifting a big integer, because 2^63 and above do not fit in std::int64_t.
Worry pow2(unsigned n) {
  mpz_class v = 1;
  v <<= n;
  return Worry(v);
}

// The braces pick the iterator-range constructor, which converts each integer to a Worry.
std::vector<Worry> levels(std::vector<std::int64_t> xs) { return {xs.begin(), xs.end()}; }

// Forces the list and each record but not the fields inside, so a monkey with a failing count can
// still be taken out and its items inspected.
template <class W>
std::vector<MonkeyOf<W>> monkeys(const TroopOf<W>& troop) {
  std::vector<MonkeyOf<W>> out;
  for (const auto& m : plix::cellsOf(troop)) out.push_back(m.force());
  return out;
}

// Reads every count in troop order; a deferred count that fails raises here and not earlier.
template <class W>
std::vector<std::int64_t> counts(const TroopOf<W>& troop) {
  std::vector<std::int64_t> out;
  for (const auto& m : monkeys(troop)) out.push_back(insp(m));
  return out;
}

// Reads the items and leaves the counts alone, so holdings can be compared even where a count
// would raise.
template <class W>
std::vector<std::vector<W>> holdings(const TroopOf<W>& troop) {
  std::vector<std::vector<W>> out;
  for (const auto& m : monkeys(troop)) out.push_back(plix::toVector(m.items));
  return out;
}

// The vector is filled on the first call and then shared. Callers copy the monkey before replacing
// a field. The index is not checked and must be 0 to 7 for the starting troop.
const Monkey& startingMonkey(std::int64_t i) {
  static const std::vector<Monkey> all = monkeys(initialMonkeys());
  return all[static_cast<std::size_t>(i)];
}

// A monkey that adds 1 and sends everything to `receiver`.
Monkey sender(std::vector<std::int64_t> xs, std::int64_t receiver, std::int64_t count = 0) {
  // The receiver is captured by value and not checked against any troop, which lets tests aim a
  // throw at -3 or past the end.
  return Monkey{plix::fromVector(levels(std::move(xs))), Operation<Worry>([](const Worry& x) { return x + Worry(1); }),
                ReceiverTest<Worry>([receiver](const Worry&) { return receiver; }), count};
}

Troop troopOf(std::vector<Monkey> ms) { return plix::fromVector(std::move(ms)); }

// The two largest, 279 and 272, multiply to 75888, the answer expected from solve below.
const std::vector<std::int64_t> countsAfter20 = {234, 35, 141, 250, 252, 279, 154, 272};

}  // namespace

// ---------------------------------------------------------------------------
// Record and starting troop.

// The table is a constant, complete before any code runs.
static_assert(startingTable.size() == 8 && startingTable[6].kind == OpKind::square &&
              startingTable[1].items.levels().size() == 8 && startingTable[7].ifNotDivisible == 0);

TEST(Day11Troop, StartingTroop) {
  // holdings forces every item list, so this covers the complete troop. Sizes come first to point
  // at the monkey that differs before the full comparison of monkey 1.
  const auto held = holdings(initialMonkeys());
  ASSERT_EQ(held.size(), 8u);
  const std::vector<std::size_t> sizes = {2, 8, 7, 4, 3, 1, 5, 6};
  for (std::size_t i = 0; i < 8; ++i) EXPECT_EQ(held[i].size(), sizes[i]) << i;
  EXPECT_EQ(held[1], levels({95, 88, 75, 81, 91, 67, 65, 84}));
  EXPECT_EQ(counts(initialMonkeys()), std::vector<std::int64_t>(8, 0));
  // The product is 9699690. It is the modulus used for residues throughout these tests, since each
  // monkey's divisor divides it.
  EXPECT_EQ(divisorProduct(startingTable), 2u * 7 * 3 * 11 * 17 * 5 * 13 * 19);
  // Comparing addresses, not contents, shows that repeated calls return the same object.
  EXPECT_EQ(&initialMonkeys(), &initialMonkeys()) << "built once";
}

// Residues modulo a number that some divisor does not divide would pick the
// wrong receivers: such a troop is not built.
TEST(Day11Troop, ResidueTroopNeedsEveryDivisorToDivideTheModulus) {
  // Both bad moduli would misroute levels. Modulo all / 19 = 510510, the level 510510 becomes 0
  // and looks divisible by 19; modulo all + 1 = 9699691, the odd level 9699691 becomes 0 and looks
  // even. The constructor function therefore raises instead of building the troop.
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
  // The lambdas put off each operation until the loop calls it. The inputs sit where 64-bit
  // arithmetic would overflow: squaring 2^32 needs 65 bits, and adding 5 to 2^63 - 1 gives 2^63 +
  // 4.
  const std::vector<Row> ops = {
      {"op 6 of -5", [] { return op(startingMonkey(6))(Worry(-5)); }, Worry(25)},
      {"op 1 of 2^63", [] { return op(startingMonkey(1))(pow2(63)); }, Worry(11) * pow2(63)},
      {"op 6 of 2^32", [] { return op(startingMonkey(6))(pow2(32)); }, pow2(64)},
      {"op 7 of 2^63-1", [] { return op(startingMonkey(7))(Worry(maxInt)); }, pow2(63) + Worry(4)},
      {"op 0 of 54", [] { return op(startingMonkey(0))(Worry(54)); }, Worry(162)},
  };
  for (const Row& r : ops) EXPECT_EQ(r.got(), r.want) << r.name;
  // Ties the big-integer helper to a decimal literal, so the expected values above do not rest on
  // the same arithmetic alone.
  EXPECT_EQ(pow2(63) + Worry(4), Worry::fromDecimal("9223372036854775812"));

  struct Case {
    std::int64_t monkey;
    Worry level;
    std::int64_t receiver;
  };
  // Covers zero, negative and very large levels. For monkey 2, -6 is a multiple of 3 and goes to
  // 5, while -7 goes to 1. For monkey 0, 2^64 is even and goes to 2, while 2^64 + 1 goes to 6.
  const std::vector<Case> tests = {
      {4, Worry(0), 0}, {2, Worry(-6), 5}, {2, Worry(-7), 1}, {0, pow2(64), 2}, {0, pow2(64) + Worry(1), 6},
      {6, Worry(13) * pow2(70), 2},
  };
  for (const Case& t : tests) EXPECT_EQ(target(startingMonkey(t.monkey))(t.level), t.receiver) << t.level.decimal();
}

TEST(Day11Troop, FieldsAreDeferredAndIndependent) {
  // Incremented inside the deferred builder. It must be 0 before the first accessor and 1 after
  // the last: later reads reuse the forced record, and the failing count does not cause a rebuild.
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
                   failing<Operation<Worry>>("op"), failing<ReceiverTest<Worry>>("target"), failing<std::int64_t>("insp")};
  // The message tells which field was forced: reading items raises the list's own failure and
  // reading op raises "op", although the two remaining fields would fail as well.
  EXPECT_EQ(failureOf([&] { (void)items(bad); }), "Prelude.head: empty list");
  EXPECT_EQ(failureOf([&] { (void)op(bad); }), "op");
}

// ---------------------------------------------------------------------------
// Turn and round.

TEST(Day11Turn, HandleItems) {
  EXPECT_TRUE(plix::cellsOf(handleItems(sender({}, 0))).empty());
  // No items: op and target are not even read.
  EXPECT_TRUE(plix::cellsOf(handleItems(Monkey{List<Worry>(), failing<Operation<Worry>>("op"),
                                               failing<ReceiverTest<Worry>>("t"), failing<std::int64_t>("i")}))
                  .empty());

  // Each throw is a pair of receiver and new level, both lazy. Tripling 54 gives 162, which is
  // even and goes to 2; tripling 53 gives 159, which is odd and goes to 6.
  const auto throws = plix::toVector(handleItems(startingMonkey(0)));
  ASSERT_EQ(throws.size(), 2u);
  EXPECT_EQ(throws[0].first.force(), 2);
  EXPECT_EQ(throws[0].second.force(), Worry(162));
  EXPECT_EQ(throws[1].first.force(), 6);
  EXPECT_EQ(throws[1].second.force(), Worry(159));

  // op runs once per item: the receiver test sees the level that is thrown.
  int calls = 0;
  // The copy gets an op with a side effect: the n-th call adds n. 54 + 1 and 53 + 2 both give 55.
  // If the receiver test recomputed the level instead of sharing it, calls would pass 2.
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
  // Removes the new level again, so the comparison covers the other seven monkeys and the seven
  // original items of monkey 2.
  held[2].pop_back();
  EXPECT_EQ(held, before);

  // Indexes run from 0 to 7 here. A negative one is reported as such even when the troop is empty,
  // where 0 is already too large.
  EXPECT_EQ(failureOf([] { (void)addItem(Throw{-1, Worry(7)}, initialMonkeys()); }), "Prelude.!!: negative index");
  EXPECT_EQ(failureOf([] { (void)addItem(Throw{8, Worry(7)}, initialMonkeys()); }), "Prelude.!!: index too large");
  EXPECT_EQ(failureOf([] { (void)addItem(Throw{minInt, Worry(7)}, Troop()); }), "Prelude.!!: negative index");
  EXPECT_EQ(failureOf([] { (void)addItem(Throw{0, Worry(7)}, Troop()); }), "Prelude.!!: index too large");
}

TEST(Day11Turn, ClearMonkey) {
  const Troop t = clearMonkey(1, initialMonkeys());
  EXPECT_TRUE(plix::toVector(monkeys(t)[1].items).empty());
  // The count grows by the length of the list being cleared, so monkey 1 goes from 0 to 8.
  EXPECT_EQ(counts(t), (std::vector<std::int64_t>{0, 8, 0, 0, 0, 0, 0, 0}));
  // An outside index is a no-op for clearMonkey, where addItem and monkeyCycle raise. The extremes
  // make sure that no index arithmetic turns them into a valid position.
  for (std::int64_t outside : {std::int64_t{8}, std::int64_t{-1}, maxInt, minInt}) {
    const Troop same = clearMonkey(outside, initialMonkeys());
    EXPECT_EQ(holdings(same), holdings(initialMonkeys()));
    EXPECT_EQ(counts(same), counts(initialMonkeys()));
  }
  // One item on top of maxInt wraps to minInt.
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
  // Levels are multiplied by 11; multiples of 7 go to monkey 3 and the rest to monkey 4. They are
  // appended with the last item first: monkey 3 gains 84 * 11 = 924 before 91 * 11 = 1001, and
  // monkey 4 ends with 95 * 11 = 1045.
  want[1] = {};
  want[3] = levels({83, 85, 85, 63, 924, 1001});
  want[4] = levels({85, 52, 64, 715, 737, 891, 825, 968, 1045});
  EXPECT_EQ(held, want);
  EXPECT_EQ(counts(t), (std::vector<std::int64_t>{0, 8, 0, 0, 0, 0, 0, 0}));
  // The troop given is unchanged.
  EXPECT_EQ(holdings(initialMonkeys())[1].size(), 8u);

  // The whole turn raises for a monkey that does not exist, although clearing alone would accept
  // the index.
  EXPECT_EQ(failureOf([] { (void)monkeyCycle(initialMonkeys(), -1); }), "Prelude.!!: negative index");
  EXPECT_EQ(failureOf([] { (void)monkeyCycle(initialMonkeys(), 8); }), "Prelude.!!: index too large");
}

TEST(Day11Turn, SelfThrowWaitsForTheNextTurn) {
  // Both monkeys throw to themselves, so any item a turn handled twice, or lost while emptying the
  // list, would change the counts.
  const Troop t = troopOf({sender({10, 20}, 0), sender({1}, 1)});
  // The turn and the round must agree on monkey 0: two inspections, with the new levels waiting in
  // its list.
  for (const Troop& after : {monkeyCycle(t, 0), monkeyRound(t)}) {
    auto held = holdings(after);
    EXPECT_EQ(held[0], levels({21, 11}));  // the last throw first
    EXPECT_EQ(insp(monkeys(after)[0]), 2);
  }
  // A turn of monkey 0 leaves monkey 1 at 1; the round also takes monkey 1's turn and raises that
  // level to 2.
  EXPECT_EQ(holdings(monkeyCycle(t, 0))[1], levels({1}));
  EXPECT_EQ(holdings(monkeyRound(t))[1], levels({2}));
  EXPECT_EQ(counts(runRounds(3)(t)), (std::vector<std::int64_t>{6, 3}));
  // Every turn reverses the list, so after an odd number of rounds the larger level is first: 21,
  // 11, then 12, 22, then 23, 13.
  EXPECT_EQ(holdings(runRounds(3)(t))[0], levels({23, 13}));
}

TEST(Day11Turn, ThrowOutsideTheTroopRaisesInTurnAndRound) {
  // Index 2 is one past the end of a two-monkey troop. The level must raise when thrown, in the
  // single turn and in the round alike.
  const Troop t = troopOf({sender({1}, 0), sender({1}, 2)});
  EXPECT_EQ(failureOf([&] { (void)monkeyCycle(t, 1); }), "Prelude.!!: index too large");
  EXPECT_EQ(failureOf([&] { (void)monkeyRound(t); }), "Prelude.!!: index too large");
  const Troop n = troopOf({sender({1}, -3)});
  EXPECT_EQ(failureOf([&] { (void)monkeyCycle(n, 0); }), "Prelude.!!: negative index");
  EXPECT_EQ(failureOf([&] { (void)monkeyRound(n); }), "Prelude.!!: negative index");
}

TEST(Day11Round, OneRound) {
  EXPECT_TRUE(plix::cellsOf(monkeyRound(Troop())).empty());
  const Troop t = monkeyRound(initialMonkeys());
  // Counts include levels received earlier in the same round: monkey 2 starts with 7 items, gets
  // 162 from monkey 0 before its turn, and so inspects 8.
  EXPECT_EQ(counts(t), (std::vector<std::int64_t>{2, 8, 8, 6, 15, 6, 6, 20}));
  const auto held = holdings(t);
  EXPECT_TRUE(held[4].empty());
  EXPECT_TRUE(held[6].empty());
  EXPECT_TRUE(held[7].empty());
  // This is 91 squared by monkey 6. It arrives after monkey 2 has had its turn, so it stays until
  // the next round.
  EXPECT_EQ(held[2], levels({8281}));
}

TEST(Day11Round, RoundIsTheTurnsInOrder) {
  // The round on its working copy agrees with the turn built of insertions,
  // on the starting troop and on one with self-throws and deferred counts.
  Monkey lazyCount = sender({4, 5, 6}, 2);
  // A deferred count that succeeds must come out the same however the additions to it are put
  // together.
  lazyCount.insp = plix::defer([] { return std::int64_t{100}; });
  Monkey square = startingMonkey(6);
  square.target = ReceiverTest<Worry>([](const Worry& w) { return w.mod(3) == 0 ? std::int64_t{2} : std::int64_t{1}; });
  // In the troop below this monkey sits at index 1 and keeps its even levels, while the one at
  // index 2 keeps everything it holds. Self-throws thus happen in the middle and at the end of a
  // round.
  Monkey selfish = startingMonkey(3);
  selfish.target = ReceiverTest<Worry>([](const Worry& w) { return w.mod(2) == 0 ? std::int64_t{1} : std::int64_t{0}; });
  for (const Troop& start : {initialMonkeys(), troopOf({square, selfish, lazyCount})}) {
    Troop byRound = start;
    Troop byTurns = start;
    for (int round = 0; round < 6; ++round) {
      byRound = monkeyRound(byRound);
      const auto n = static_cast<std::int64_t>(plix::cellsOf(byTurns).size());
      // Turns run in index order, each on the troop left by the one before, because a later monkey
      // must see what earlier ones threw in this round.
      for (std::int64_t i = 0; i < n; ++i) byTurns = monkeyCycle(byTurns, i);
      // Checked after every round, and the assertion stops the test, so the number printed is the
      // first round that differs.
      ASSERT_EQ(holdings(byRound), holdings(byTurns)) << round;
      ASSERT_EQ(counts(byRound), counts(byTurns)) << round;
    }
  }
}

TEST(Day11Round, FailingCountStaysDeferredThroughRounds) {
  Monkey bad = sender({1, 2}, 1);
  bad.insp = failing<std::int64_t>("count");
  // The two items go from monkey 0 to monkey 1 and back within each round. Monkey 1 therefore
  // inspects 2 a round, 10 in five, while additions to monkey 0's failing count pile up unread.
  const Troop t = runRounds(5)(troopOf({bad, sender({}, 0)}));
  EXPECT_EQ(insp(monkeys(t)[1]), 5 * 2);
  EXPECT_EQ(failureOf([&] { (void)insp(monkeys(t)[0]); }), "count");
}

TEST(Day11Round, DriverCounts) {
  // Zero repetitions return the very argument, which sameAs checks by identity and not by content.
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
  // Ten doublings of 3 give 3 * 1024 = 3072.
  EXPECT_EQ(applyTimes(10, twice)(std::int64_t{3}), 3072);
}

TEST(Day11Round, NegativeCountIsAnErrorWhenApplied) {
  // The negative count is kept without complaint and raises once the driver is applied to a troop.
  // The same holds for minInt, whose magnitude has no positive 64-bit counterpart but is still
  // printed in full.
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
  // Reducing modulo this product keeps divisibility by each monkey's divisor, since every one of
  // them divides it. Both simulations therefore pick the same receivers, and the lists stay
  // parallel item by item.
  const std::uint64_t m = divisorProduct(startingTable);
  TroopOf<Worry> exact = initialMonkeys();
  TroopOf<Residue> residues = troopFromTable(startingTable, ResidueArithmetic(m));
  for (int round = 1; round <= rounds; ++round) {
    exact = monkeyRound(exact);
    residues = monkeyRound(residues);
    // Counts are compared first: a level sent to the wrong monkey soon shows up here, before any
    // big number is reduced.
    ASSERT_EQ(counts(exact), counts(residues)) << "round " << round;
    const auto big = holdings(exact);
    const auto small = holdings(residues);
    ASSERT_EQ(big.size(), small.size());
    for (std::size_t i = 0; i < big.size(); ++i) {
      // Equal lengths must hold before the inner loop, which indexes small with positions taken
      // from big.
      ASSERT_EQ(big[i].size(), small[i].size()) << "round " << round << " monkey " << i;
      for (std::size_t k = 0; k < big[i].size(); ++k)
        ASSERT_EQ(static_cast<std::uint64_t>(big[i][k].mod(static_cast<std::int64_t>(m))), small[i][k].value)
            << "round " << round << " monkey " << i << " item " << k;
    }
  }
}

// ---------------------------------------------------------------------------
// Answers.

TEST(Day11Answer, ProductOfTheTwoLargestCounts) {
  struct Row {
    std::vector<std::int64_t> counts;
    std::int64_t product;
  };
  // Two counts of this size multiply to 2^64, which wraps to 0.
  const std::int64_t two32 = std::int64_t{1} << 32;
  // Equal counts are both used, in whatever order they stand: 5, 9, 9 and 9, 5, 9 give 81.
  // Negative counts are ranked too, so -4 * -3 = 12. Overflow wraps: maxInt * 2 is 2^64 - 2, read
  // as -2, and maxInt squared leaves 1.
  const std::vector<Row> rows = {
      {{5, 9, 9}, 81},
      {{9, 5, 9}, 81},
      {{1, 7, 3, 2}, 21},
      {{-4, -3}, 12},
      {{two32, two32, 1}, 0},
      {{maxInt, 2}, -2},
      {{maxInt, maxInt}, 1},
  };
  for (const Row& r : rows) {
    std::vector<Monkey> ms;
    // The monkeys hold nothing, so only the given counts can affect the product.
    for (std::int64_t c : r.counts) ms.push_back(sender({}, 0, c));
    EXPECT_EQ(monkeyBusiness(troopOf(ms)), r.product) << r.counts.size();
  }
  // Raised for one monkey and for none alike, as two counts are needed. The text is compared
  // whole, with its final newline.
  const std::string first2 = "src\\PlixUtil:40:1-27: Non-exhaustive patterns in function first2\n";
  EXPECT_EQ(failureOf([] { (void)monkeyBusiness(troopOf({sender({}, 0, 3)})); }), first2);
  EXPECT_EQ(failureOf([] { (void)monkeyBusiness(Troop()); }), first2);
}

TEST(Day11Answer, SolveIgnoresItsTextAndComputesOnce) {
  // Forcing this text would raise, so the answer must come without reading it.
  const plix::Text a = solve(failing<plix::Text>("never read"));
  EXPECT_EQ(plix::toUtf8(a), "75888");
  EXPECT_EQ(plix::toUtf8(solve(plix::text(""))), "75888");
  EXPECT_TRUE(solve(plix::Text()).sameAs(a));  // one answer per process
  // solveB is held to the same two rules: the text stays unread, and two calls share one answer.
  EXPECT_TRUE(solveB(failing<plix::Text>("never read")).sameAs(solveB(plix::Text())));
  EXPECT_EQ(inputPath, "data/day10.txt");
}

// The residue rounds and the answer agree with a plain loop over flat arrays.
TEST(Day11Answer, AgreesWithAFlatLoop) {
  const auto residues = troopFromTable(startingTable, ResidueArithmetic(divisorProduct(startingTable)));
  // First anchors the flat loop to the literal counts at 20 rounds. Only then does it judge the
  // residue rounds at 1000 and the answer of solveB at 10,000, where no literal is given.
  EXPECT_EQ(flat::counts(startingTable, 20), countsAfter20);
  EXPECT_EQ(counts(runRounds(1000)(residues)), flat::counts(startingTable, 1000));
  EXPECT_EQ(plix::toUtf8(solveB(plix::Text())), std::to_string(flat::business(flat::counts(startingTable, 10'000))));
}

// ---------------------------------------------------------------------------
// Text form.

namespace {

// The first `n` characters of a text (fewer if it ends).
std::string prefix(plix::Text t, std::size_t n) {
  std::string out;
  for (std::size_t i = 0; i < n; ++i) {
    // Forces one cell per character. After the n-th character the tail is taken over unforced, so
    // tests can stop just short of a failing part.
    const auto& c = t.force();
    if (!c) break;
    plix::appendUtf8(out, c->head.force());
    // c can refer into the cell that t owns, so the tail is copied out before t is overwritten.
    plix::Text rest = c->tail;
    t = std::move(rest);
  }
  return out;
}

// Operation and receiver test raise when read, so every text made from such a monkey also shows
// that the text form needs just the items and the count.
Monkey holding(std::vector<Lazy<Worry>> xs, Lazy<std::int64_t> count) {
  return Monkey{plix::fromLazies(std::move(xs)), failing<Operation<Worry>>("op"), failing<ReceiverTest<Worry>>("t"),
                std::move(count)};
}

}  // namespace

TEST(Day11Text, MonkeyText) {
  struct Row {
    Monkey m;
    std::string text;
  };
  // The form is the bracketed levels, then @ and the count, with no spaces. Negative numbers carry
  // a plain minus sign, and levels beyond 64 bits are printed in full, as 2^70 and -2^64 show.
  const std::vector<Row> rows = {
      {holding({}, 0), "[]@0"},
      {startingMonkey(0), "[54,53]@0"},
      {startingMonkey(5), "[57]@0"},
      {holding({Worry(-5), Worry(3)}, -2), "[-5,3]@-2"},
      {holding({pow2(70)}, 0), "[1180591620717411303424]@0"},
      {holding({Worry(0) + Worry(-1) * pow2(64)}, minInt), "[-18446744073709551616]@-9223372036854775808"},
  };
  for (const Row& r : rows) EXPECT_EQ(plix::toUtf8(monkeyText(r.m)), r.text);
  // The first argument fails if forced, so it must be ignored; the last one follows directly after
  // the count.
  EXPECT_EQ(plix::toUtf8(monkeyTextBefore(failing<std::int64_t>("level"), startingMonkey(0), plix::text("xyz"))),
            "[54,53]@0xyz");
}

TEST(Day11Text, ReadsOnlyAsFarAsTheTextReaches) {
  const Monkey badCount = holding({Worry(1), Worry(22)}, failing<std::int64_t>("count"));
  // The seven characters "[1,22]@" need no count. The eighth is the count's first digit, and
  // asking for it raises.
  EXPECT_EQ(prefix(monkeyText(badCount), 1), "[");
  EXPECT_EQ(prefix(monkeyText(badCount), 7), "[1,22]@");
  EXPECT_EQ(failureOf([&] { (void)prefix(monkeyText(badCount), 8); }), "count");

  // A failing level surfaces when the text reaches it; the record is read
  // only for the first character.
  const Monkey badLevel = holding({Worry(7), failing<Worry>("level")}, 0);
  // The text up to the comma is available; the fourth character is the first digit of the failing
  // level.
  EXPECT_EQ(prefix(monkeyText(badLevel), 3), "[7,");
  EXPECT_EQ(failureOf([&] { (void)prefix(monkeyText(badLevel), 4); }), "level");
  const Lazy<Monkey> badRecord = failing<Monkey>("record");
  // Making the text of a failing record does not raise; forcing its first cell does.
  const plix::Text t = monkeyText(badRecord);
  EXPECT_EQ(failureOf([&] { (void)t.force(); }), "record");

  // rest is read only after the monkey's text.
  const plix::Text rest = plix::Text::deferred([]() -> plix::Text { plix::raise(plix::ErrorCall{"rest", {}}); });
  // "[57]@0" is six characters long, so the seventh is the first that forces rest.
  EXPECT_EQ(prefix(monkeyTextBefore(0, startingMonkey(5), rest), 6), "[57]@0");
  EXPECT_EQ(failureOf([&] { (void)prefix(monkeyTextBefore(0, startingMonkey(5), rest), 7); }), "rest");
}

TEST(Day11Text, MonkeyListText) {
  // An empty troop still gets its brackets, and the second argument is appended after the closing
  // one.
  EXPECT_EQ(plix::toUtf8(monkeyListText(Troop(), plix::text(""))), "[]");
  EXPECT_EQ(plix::toUtf8(monkeyListText(Troop(), plix::text("!"))), "[]!");
  EXPECT_EQ(plix::toUtf8(monkeyListText(initialMonkeys(), plix::text(""))),
            "[[54,53]@0,[95,88,75,81,91,67,65,84]@0,[76,81,50,93,96,81,83]@0,[83,85,85,63]@0,[85,52,64]@0,[57]@0,[60,"
            "95,76,66,91]@0,[65,84,76,72,79,65]@0]");
  // A failing troop cell surfaces when the text reaches it.
  const Troop broken = Troop::cons(startingMonkey(5), Troop::deferred([]() -> Troop { plix::raiseList(plix::ListError::tailOfEmpty); }));
  // The seven characters of "[[57]@0" come from the first monkey. The eighth is a comma or a
  // closing bracket depending on whether another monkey follows, so it forces the failing cell.
  EXPECT_EQ(prefix(monkeyListText(broken, plix::Text()), 7), "[[57]@0");
  EXPECT_EQ(failureOf([&] { (void)prefix(monkeyListText(broken, plix::Text()), 8); }), "Prelude.tail: empty list");
}
