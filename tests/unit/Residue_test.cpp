/*
 * Checks arithmetic on remainders for a modulus from 1 to 2^32: signed numbers are lifted to
 * residues, which are then added, multiplied and tested for divisibility. The upper bound keeps
 * sums and products within 64 unsigned bits. A divisibility answer carries over to the number
 * behind a residue when the divisor divides the modulus, so other divisors are refused.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <stdexcept>
#include <vector>

#include "Days/Residue.hpp"

using Days::Day11::Residue;
using Days::Day11::ResidueArithmetic;

namespace {

constexpr std::int64_t maxInt = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t minInt = std::numeric_limits<std::int64_t>::min();
constexpr std::uint64_t two32 = std::uint64_t{1} << 32;

}  // namespace

TEST(Residue, ArithmeticModuloTheModulus) {
  struct Row {
    std::uint64_t modulus;
    std::int64_t lifted;
    std::uint64_t residue;
  };
  // lift gives a remainder from 0 to modulus - 1 for negative numbers too, where the % operator
  // would give a negative one: -1 becomes 9699689. 2^63 is written as an unsigned literal because
  // it does not fit std::int64_t.
  const std::vector<Row> lifts = {
      {9699690, -1, 9699689},
      {9699690, 9699690 * 3 + 5, 5},
      {9699690, -9699690, 0},
      {9699690, minInt, 9699690 - 9223372036854775808ull % 9699690},
      {9699690, maxInt, 9223372036854775807ull % 9699690},
      {two32, minInt, 0},
      {two32, -1, two32 - 1},
      {1, maxInt, 0},
  };
  for (const Row& r : lifts) EXPECT_EQ(ResidueArithmetic(r.modulus).lift(r.lifted), Residue{r.residue}) << r.lifted;

  const ResidueArithmetic a(9699690);
  EXPECT_EQ(a.add(Residue{9699689}, Residue{2}), Residue{1});
  EXPECT_EQ(a.add(Residue{9699689}, Residue{1}), Residue{0});
  EXPECT_EQ(a.multiply(Residue{9699689}, Residue{9699689}), Residue{1});
  EXPECT_EQ(a.multiply(Residue{4849845}, Residue{2}), Residue{0});

  // The largest modulus: sums and products of residues still fit a word.
  const ResidueArithmetic top(two32);
  EXPECT_EQ(top.add(Residue{two32 - 1}, Residue{two32 - 1}), Residue{two32 - 2});
  // (2^32 - 1)^2 is 2^64 - 2^33 + 1, which just fits 64 unsigned bits; its remainder modulo 2^32
  // is 1.
  EXPECT_EQ(top.multiply(Residue{two32 - 1}, Residue{two32 - 1}), Residue{1});
  const ResidueArithmetic prime(4294967291);  // the largest prime below 2^32
  EXPECT_EQ(prime.multiply(Residue{4294967290}, Residue{4294967290}), Residue{1});
}

TEST(Residue, DivisibilityByADivisorOfTheModulus) {
  const ResidueArithmetic a(9699690);
  // 9699690 is the product of the primes from 2 to 19, so each of these divides it.
  for (std::uint64_t d : {1, 2, 3, 5, 7, 11, 13, 17, 19, 9699690}) {
    const auto divides = a.divisibility(static_cast<std::int64_t>(d));
    for (std::uint64_t x : {std::uint64_t{0}, std::uint64_t{1}, d, d + 1, 9699690 - d, std::uint64_t{9699689}})
      EXPECT_EQ(divides(Residue{x}), x % d == 0) << x << " by " << d;
  }
}

TEST(Residue, RejectsWhatItCannotRepresentOrTest) {
  EXPECT_THROW(ResidueArithmetic(0), std::invalid_argument);
  EXPECT_THROW(ResidueArithmetic(two32 + 1), std::invalid_argument);
  // With 23, the number 9699713 = 9699690 + 23 would have residue 23 and seem divisible, although
  // 9699713 % 23 is 15.
  const ResidueArithmetic a(9699690);
  // A divisor that does not divide the modulus would pick wrong receivers.
  for (std::int64_t d : {std::int64_t{23}, std::int64_t{4}, std::int64_t{0}, std::int64_t{-2}, minInt})
    EXPECT_THROW((void)a.divisibility(d), std::invalid_argument) << d;
}
