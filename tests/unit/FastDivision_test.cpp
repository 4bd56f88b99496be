#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "Days/FastDivision.hpp"

using Days::Day11::DivisibilityTest;
using Days::Day11::ModulusReducer;

namespace {

constexpr std::uint64_t kTwo32 = std::uint64_t{1} << 32;
constexpr std::uint64_t kTwo63 = std::uint64_t{1} << 63;
constexpr std::uint64_t kMax = ~std::uint64_t{0};
constexpr std::uint64_t kTroopModulus = 9699690;  // 2 * 3 * 5 * 7 * 11 * 13 * 17 * 19

static_assert(std::is_trivially_copyable_v<ModulusReducer> && std::is_trivially_copyable_v<DivisibilityTest>);
static_assert(ModulusReducer(7).reduce(100) == 2, "reduces in constant expressions");
static_assert(DivisibilityTest(12).divides(36) && !DivisibilityTest(12).divides(30), "tests in constant expressions");

// Counts the mismatches over a run and keeps the first, so a sweep of millions of values reports one line.
struct Mismatches {
  std::uint64_t count = 0;
  std::string first;

  void add(const std::string& what) {
    if (count++ == 0) first = what;
  }
};

::testing::AssertionResult none(const Mismatches& mismatches) {
  if (mismatches.count == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << mismatches.count << " mismatches, first: " << mismatches.first;
}

// Values where 64-bit arithmetic changes behaviour, then fixed-seed random ones.
std::vector<std::uint64_t> edgeValues() {
  std::vector<std::uint64_t> values = {0,          1,      2,          kTwo32 - 1, kTwo32, kTwo32 + 1,
                                       kTwo63 - 1, kTwo63, kTwo63 + 1, kMax - 1,   kMax};
  std::mt19937_64 random(20221211);
  for (int i = 0; i < 2000; ++i) values.push_back(random());
  for (int i = 0; i < 200; ++i) values.push_back(random() >> (random() % 64));  // every magnitude
  return values;
}

std::vector<std::uint64_t> powersOfTwo(int lowest, int highest) {
  std::vector<std::uint64_t> powers;
  for (int bit = lowest; bit <= highest; ++bit) powers.push_back(std::uint64_t{1} << bit);
  return powers;
}

}  // namespace

// Every value the simulation's residues produce for its own modulus: squares, the troop's products and sums.
TEST(FastDivisionReduce, ExactOnEverySquareProductAndSumOfTroopResidues) {
  const ModulusReducer reducer(kTroopModulus);
  const std::uint64_t m = reducer.modulus();
  Mismatches mismatches;
  for (std::uint64_t x = 0; x < m; ++x) {
    const std::uint64_t operands[] = {x * x, x * 3, x * 11, x + 2, x + 4, x + 5, x + 6, x + 8};
    for (std::uint64_t operand : operands) {
      const std::uint64_t got = reducer.reduce(operand);
      if (got != operand % m) mismatches.add(std::to_string(operand) + " -> " + std::to_string(got));
    }
  }
  EXPECT_TRUE(none(mismatches));
}

TEST(FastDivisionDivides, ExactOnEveryTroopResidueForEveryTroopDivisor) {
  for (std::uint64_t d : {2u, 3u, 5u, 7u, 11u, 13u, 17u, 19u}) {
    const DivisibilityTest test(d);
    Mismatches mismatches;
    for (std::uint64_t x = 0; x < kTroopModulus; ++x) {
      if (test.divides(x) != (x % d == 0)) mismatches.add(std::to_string(x));
    }
    EXPECT_TRUE(none(mismatches)) << "d = " << d;
  }
}

// Besides the shared edge values, each modulus is tried next to its own multiples, where the quotient estimate
// falls one short most often, up to the largest multiple below 2^64.
TEST(FastDivisionReduce, ExactAcrossTheWhole64BitRangeForManyModuli) {
  std::vector<std::uint64_t> moduli = {1, 2, 3, 7, 10, 9699690, 2147483647, 4294967291, kTwo32 - 1, kTwo32};
  for (std::uint64_t power : powersOfTwo(1, 31)) moduli.push_back(power);
  const std::vector<std::uint64_t> values = edgeValues();
  for (std::uint64_t m : moduli) {
    const ModulusReducer reducer(m);
    std::vector<std::uint64_t> tried = values;
    const std::uint64_t largestQuotient = kMax / m;
    for (std::uint64_t q : {std::uint64_t{1}, std::uint64_t{2}, m, m - 1, largestQuotient - 1, largestQuotient}) {
      tried.insert(tried.end(), {q * m - 1, q * m, q * m + 1});
    }
    tried.insert(tried.end(), {m - 1, m, m + 1, (m - 1) * (m - 1)});
    Mismatches mismatches;
    for (std::uint64_t x : tried) {
      const std::uint64_t got = reducer.reduce(x);
      if (got != x % m) mismatches.add(std::to_string(x) + " -> " + std::to_string(got));
    }
    EXPECT_TRUE(none(mismatches)) << "m = " << m;
  }
}

// Random values are almost never multiples of a large divisor, so each divisor is also tried on its own multiples
// (the top one included) and their neighbours.
TEST(FastDivisionDivides, ExactAcrossTheWhole64BitRangeForManyDivisors) {
  std::vector<std::uint64_t> divisors = {1,          3,          5,          7,           19,         9699690,
                                         2147483647, kTwo32 - 1, kTwo32 + 1, kTwo63 - 25, kTwo63 + 1, kMax};
  for (std::uint64_t power : powersOfTwo(1, 63)) divisors.push_back(power);
  const std::vector<std::uint64_t> values = edgeValues();
  std::mt19937_64 random(19);
  for (std::uint64_t d : divisors) {
    const DivisibilityTest test(d);
    std::vector<std::uint64_t> tried = values;
    const std::uint64_t largestQuotient = kMax / d;
    std::vector<std::uint64_t> quotients = {1, 2, 3, largestQuotient - 1, largestQuotient};
    for (int i = 0; i < 200; ++i) quotients.push_back(random() % largestQuotient + 1);
    for (std::uint64_t q : quotients) tried.insert(tried.end(), {q * d - 1, q * d, q * d + 1});
    Mismatches mismatches;
    for (std::uint64_t x : tried) {
      if (test.divides(x) != (x % d == 0)) mismatches.add(std::to_string(x));
    }
    EXPECT_TRUE(none(mismatches)) << "d = " << d;
  }
}

// The message of the std::invalid_argument that `make` throws, or "" when it throws none.
template <typename Make>
std::string invalidArgumentOf(Make make) {
  try {
    make();
  } catch (const std::invalid_argument& e) {
    return e.what();
  }
  return "";
}

TEST(FastDivision, RejectsAModulusOrDivisorOutOfRange) {
  EXPECT_EQ(invalidArgumentOf([] { ModulusReducer{kTwo32}; }), "");
  EXPECT_EQ(invalidArgumentOf([] { ModulusReducer{0}; }), "ModulusReducer: the modulus must be at least 1, got 0");
  for (std::uint64_t tooLarge : {kTwo32 + 1, kMax}) {
    EXPECT_EQ(invalidArgumentOf([=] { ModulusReducer{tooLarge}; }), "ModulusReducer: the modulus must be at most 2^32");
  }
  EXPECT_EQ(invalidArgumentOf([] { DivisibilityTest{0}; }), "DivisibilityTest: the divisor must be at least 1, got 0");
}
