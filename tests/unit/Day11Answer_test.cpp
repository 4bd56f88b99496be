// The answers.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "Day11Support.hpp"
#include "Failure/Failure.hpp"
#include "FlatRounds.hpp"
#include "TestSupport.hpp"

using namespace day11test;
using plix::Lazy;
using plix::List;
using testsupport::failing;
using testsupport::failureOf;

TEST(Day11Answer, ProductOfTheTwoLargestCounts) {
  struct Row {
    std::vector<std::int64_t> counts;
    std::int64_t product;
  };
  const std::int64_t two32 = std::int64_t{1} << 32;
  // Ties count twice, so 5, 9, 9 gives 9 * 9 = 81. The product wraps at 64 bits: 2^32 * 2^32 =
  // 2^64 leaves 0, and maxInt * 2 = 2^64 - 2 reads back as -2.
  const std::vector<Row> rows = {
      {{5, 9, 9}, 81},        {{9, 5, 9}, 81},   {{1, 7, 3, 2}, 21},    {{-4, -3}, 12},
      {{two32, two32, 1}, 0}, {{maxInt, 2}, -2}, {{maxInt, maxInt}, 1},
  };
  for (const Row& r : rows) {
    std::vector<Monkey> ms;
    for (std::int64_t c : r.counts) ms.push_back(sender({}, 0, c));
    EXPECT_EQ(monkeyBusiness(troopOf(ms)), r.product) << r.counts.size();
  }
  // Fewer than two counts raise this exact text, trailing newline included, for one monkey as for
  // an empty troop.
  const std::string first2 = "src\\PlixUtil:40:1-27: Non-exhaustive patterns in function first2\n";
  EXPECT_EQ(failureOf([] { (void)monkeyBusiness(troopOf({sender({}, 0, 3)})); }), first2);
  EXPECT_EQ(failureOf([] { (void)monkeyBusiness(Troop()); }), first2);
}

TEST(Day11Answer, SolveIgnoresItsTextAndComputesOnce) {
  // The argument raises if forced, so getting an answer at all shows that solve leaves its text
  // unread.
  const plix::Text a = solve(failing<plix::Text>("never read"));
  EXPECT_EQ(plix::toUtf8(a), "75888");
  EXPECT_EQ(plix::toUtf8(solve(plix::text(""))), "75888");
  EXPECT_TRUE(solve(plix::Text()).sameAs(a));  // one answer per process
  EXPECT_TRUE(solveB(failing<plix::Text>("never read")).sameAs(solveB(plix::Text())));
  EXPECT_EQ(inputPath, "data/day10.txt");
}

// The residue rounds and the answer agree with a plain loop over flat arrays.
TEST(Day11Answer, AgreesWithAFlatLoop) {
  const auto residues = troopFromTable(startingTable, ResidueArithmetic(divisorProduct(startingTable)));
  // The flat loop is first held against the fixed counts for 20 rounds, then serves as the
  // reference for 1000 rounds and for the 10,000 behind solveB.
  EXPECT_EQ(flat::counts(startingTable, 20), countsAfter20);
  EXPECT_EQ(counts(runRounds(1000)(residues)), flat::counts(startingTable, 1000));
  EXPECT_EQ(plix::toUtf8(solveB(plix::Text())), std::to_string(flat::business(flat::counts(startingTable, 10'000))));
}
