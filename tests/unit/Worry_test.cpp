/*
 * Checks Worry, an integer that may be larger than a 64-bit word, through its decimal conversions,
 * sums, products, squares, floored remainder and ordering. The cases crowd around the 32-bit and
 * 64-bit limits, where a result leaves the word range or comes back into it, and fitsWord must
 * report which side it is on. One table of boundary values serves both the conversion test and a
 * sweep of remainders, the latter compared with GMP working from the same digits.
 */
#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "Days/Worry.hpp"

using Days::Day11::Worry;

namespace {

constexpr std::int64_t maxInt = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t minInt = std::numeric_limits<std::int64_t>::min();

Worry dec(const char* digits) { return Worry::fromDecimal(digits); }

// Values at and around the edges of 32-bit and 64-bit words, with their word value where they have one.
struct Boundary {
  // Must be in canonical form, without a plus sign or leading zeros, because decimal() is compared
  // with it character by character.
  const char* digits;
  bool fitsWord;
  // Meaningful only when fitsWord is true; the other rows hold an unused 0.
  std::int64_t word;
};
const std::vector<Boundary> boundaries = {
    {"0", true, 0},
    {"2147483647", true, 2147483647},
    {"2147483648", true, std::int64_t{1} << 31},
    {"2147483649", true, 2147483649},
    {"-2147483647", true, -2147483647},
    {"-2147483648", true, -(std::int64_t{1} << 31)},
    {"-2147483649", true, -2147483649},
    {"4294967295", true, 4294967295},
    {"4294967296", true, std::int64_t{1} << 32},
    {"4294967297", true, 4294967297},
    {"-4294967295", true, -4294967295},
    {"-4294967296", true, -(std::int64_t{1} << 32)},
    {"-4294967297", true, -4294967297},
    {"1099511627776", true, std::int64_t{1} << 40},
    {"-1099511627777", true, -(std::int64_t{1} << 40) - 1},
    {"9223372036854775807", true, maxInt},
    {"-9223372036854775807", true, -maxInt},
    {"-9223372036854775808", true, minInt},
    {"9223372036854775808", false, 0},
    {"-9223372036854775809", false, 0},
    {"18446744073709551615", false, 0},
    {"18446744073709551616", false, 0},
    {"18446744073709551617", false, 0},
    {"-18446744073709551615", false, 0},
    {"-18446744073709551616", false, 0},
    {"-18446744073709551617", false, 0},
    {"-100000000000000000000", false, 0},
};

// The floored remainder as GMP computes it from the decimal digits, independently of Worry's conversions.
std::string flooredRemainder(const char* digits, std::int64_t d) {
  mpz_class r;
  // mpz_fdiv_r rounds the quotient down, so for a positive d the remainder lies in 0 to d - 1: -7
  // by 3 gives 2, not -1. Passing d as a string keeps its 64 bits even where long, which GMP's
  // integer conversions take, has 32. The temporaries live until the call ends, so the pointers
  // into them stay valid.
  mpz_fdiv_r(r.get_mpz_t(), mpz_class(digits).get_mpz_t(), mpz_class(std::to_string(d)).get_mpz_t());
  return r.get_str();
}

}  // namespace

TEST(Worry, DecimalAtTheWordBoundaries) {
  for (const Boundary& b : boundaries) {
    const Worry w = dec(b.digits);
    EXPECT_EQ(w.decimal(), b.digits);
    EXPECT_EQ(w.fitsWord(), b.fitsWord) << b.digits;
    // A value outside the word range has no int64 form to compare, so only its digits and the flag
    // are checked.
    if (!b.fitsWord) continue;
    EXPECT_EQ(w.word(), b.word) << b.digits;
    // Parsing the digits and constructing from the word must give equal values.
    EXPECT_EQ(w, Worry(b.word)) << b.digits;
    EXPECT_EQ(Worry(b.word).decimal(), b.digits);
  }
}

TEST(Worry, ArithmeticAcrossTheWordBoundary) {
  struct Row {
    const char* name;
    Worry got;
    const char* want;
    // Describes the result, not the operands: two large operands can sum to 0, which fits a word
    // again.
    bool fitsWord;
  };
  // The word range is lopsided, so the sign can decide: 2^31 * 2^32 is 2^63, one past the maximum,
  // while -2^31 * 2^32 is -2^63, exactly the minimum. Likewise min * -1 leaves the range and 2^63
  // * -1 returns to it.
  const std::vector<Row> rows = {
      {"small sum", Worry(40) + Worry(2), "42", true},
      {"max + 1", Worry(maxInt) + Worry(1), "9223372036854775808", false},
      {"min + -1", Worry(minInt) + Worry(-1), "-9223372036854775809", false},
      {"min + max", Worry(minInt) + Worry(maxInt), "-1", true},
      {"back into a word", dec("9223372036854775808") + Worry(-1), "9223372036854775807", true},
      {"back to min", dec("-9223372036854775809") + Worry(1), "-9223372036854775808", true},
      {"big + big to zero", dec("100000000000000000000") + dec("-100000000000000000000"), "0", true},
      {"small product", Worry(-6) * Worry(7), "-42", true},
      {"min * -1", Worry(minInt) * Worry(-1), "9223372036854775808", false},
      {"min * 1", Worry(minInt) * Worry(1), "-9223372036854775808", true},
      {"2^32 squared", Worry(std::int64_t{1} << 32).squared(), "18446744073709551616", false},
      {"2^31 squared", Worry(std::int64_t{1} << 31).squared(), "4611686018427387904", true},
      {"max * 11", Worry(maxInt) * Worry(11), "101457092405402533877", false},
      {"big * small", dec("-18446744073709551616") * Worry(3), "-55340232221128654848", false},
      {"big * zero", dec("18446744073709551616") * Worry(0), "0", true},
      {"big squared", dec("-18446744073709551616").squared(), "340282366920938463463374607431768211456", false},
      {"2^31 * 2^32", Worry(std::int64_t{1} << 31) * Worry(std::int64_t{1} << 32), "9223372036854775808", false},
      {"-2^31 * 2^32", Worry(-(std::int64_t{1} << 31)) * Worry(std::int64_t{1} << 32), "-9223372036854775808", true},
      {"(2^32 + 1) * (2^32 - 1)", Worry(4294967297) * Worry(4294967295), "18446744073709551615", false},
      {"(2^32 - 1) squared", Worry(4294967295).squared(), "18446744065119617025", false},
      {"(2^31 + 1) squared", Worry(2147483649).squared(), "4611686022722355201", true},
      {"(-2^31 - 1) squared", Worry(-2147483649).squared(), "4611686022722355201", true},
      {"max + max", Worry(maxInt) + Worry(maxInt), "18446744073709551614", false},
      {"min + min", Worry(minInt) + Worry(minInt), "-18446744073709551616", false},
      {"2^63 + min", dec("9223372036854775808") + Worry(minInt), "0", true},
      {"2^63 * -1 back to min", dec("9223372036854775808") * Worry(-1), "-9223372036854775808", true},
      {"big + big back to 2^40", dec("18446744073709551616") + dec("-18446742974197923840"), "1099511627776", true},
      {"big + big back to -2^32 - 1", dec("-18446744078004518913") + dec("18446744073709551616"), "-4294967297", true},
      {"big times itself",
       [] {
         // One object serves as both operands, so the product must cope with aliased arguments.
         const Worry x = dec("123456789012345678901");
         return x * x;
       }(),
       "15241578753238836750437433565526596567801", false},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(r.got.decimal(), r.want) << r.name;
    EXPECT_EQ(r.got.fitsWord(), r.fitsWord) << r.name;
    // Compares with a freshly parsed value, so a result that came back into a word must equal the
    // same number that never left it.
    EXPECT_EQ(r.got, dec(r.want)) << r.name;
  }
}

TEST(Worry, FlooredRemainder) {
  struct Row {
    Worry x;
    std::int64_t d;
    std::int64_t r;
  };
  // Remainders are never negative: -7 = -3 * 3 + 2 gives 2. For 7, 2^63 is 8^21 and leaves 1, so
  // the minimum gives 6 and the maximum 0. The 9699690 row squares 2^32's remainder to get that of
  // 2^64, which stays well inside 64 bits, then subtracts it from the divisor because the dividend
  // is negative. With maxInt as divisor 2^64 leaves 2, so -(2^64 + 1) leaves -3, which is maxInt -
  // 3.
  const std::vector<Row> rows = {
      {Worry(0), 17, 0},
      {Worry(-6), 3, 0},
      {Worry(-7), 3, 2},
      {Worry(7), 3, 1},
      {Worry(minInt), 7, 6},
      {Worry(maxInt), 7, 0},
      {Worry(5), 1, 0},
      {dec("18446744073709551616"), 2, 0},  // 2^64
      {dec("18446744073709551617"), 2, 1},
      {dec("-18446744073709551617"), 3, 1},  // -(2^64 + 1) = -3 * 6148914691236517206 + 1
      {dec("-18446744073709551616"), 9699690, 9699690 - 4294967296 % 9699690 * (4294967296 % 9699690) % 9699690},
      // Divisors beyond 32 bits, where 2^32 = -1 (mod 2^32 + 1) and 2^63 = 1 (mod 2^63 - 1).
      {dec("18446744073709551616"), 4294967297, 1},
      {dec("-18446744073709551616"), 4294967297, 4294967296},
      {dec("9223372036854775808"), 4294967297, 2147483649},
      {dec("9223372036854775808"), maxInt, 1},
      {dec("-18446744073709551617"), maxInt, maxInt - 3},
      {Worry(minInt), maxInt, maxInt - 1},
  };
  for (const Row& r : rows) EXPECT_EQ(r.x.mod(r.d), r.r) << r.x.decimal() << " mod " << r.d;

  // The larger divisors sit at the 31-bit, 32-bit and 63-bit edges, so dividend and divisor cross
  // a word size independently of each other.
  const std::vector<std::int64_t> divisors = {1,          2,          3,          7,          9699690,
                                              2147483647, 2147483648, 4294967296, 4294967297, maxInt};
  for (const Boundary& b : boundaries)
    for (const std::int64_t d : divisors)
      EXPECT_EQ(std::to_string(dec(b.digits).mod(d)), flooredRemainder(b.digits, d)) << b.digits << " mod " << d;
}

TEST(Worry, RemainderRejectsDivisorsBelowOne) {
  struct Row {
    Worry x;
    std::int64_t d;
    const char* message;
  };
  // Dividends inside and outside the word range are both tried, and the message must be the same
  // for either. The most negative divisor has no positive int64 counterpart, yet must be printed
  // in full.
  const std::vector<Row> rows = {
      {Worry(5), 0, "Worry::mod: the divisor must be positive, got 0"},
      {Worry(minInt), -1, "Worry::mod: the divisor must be positive, got -1"},
      {Worry(minInt), minInt, "Worry::mod: the divisor must be positive, got -9223372036854775808"},
      {dec("-18446744073709551617"), 0, "Worry::mod: the divisor must be positive, got 0"},
      {dec("18446744073709551616"), -1, "Worry::mod: the divisor must be positive, got -1"},
      {dec("18446744073709551616"), minInt, "Worry::mod: the divisor must be positive, got -9223372036854775808"},
  };
  for (const Row& r : rows) {
    // Caught by hand because the message is checked too, not just the type; an exception of
    // another type leaves the loop and fails the test.
    try {
      (void)r.x.mod(r.d);
      // Reached only if mod returned. The failure is not fatal, so the remaining rows still run.
      ADD_FAILURE() << r.x.decimal() << " mod " << r.d << " did not throw";
    } catch (const std::invalid_argument& e) {
      EXPECT_STREQ(e.what(), r.message);
    }
  }
}

TEST(Worry, OrderAndEquality) {
  // Must stay strictly ascending and free of duplicates, since the loops below derive the expected
  // answers from the positions alone.
  const std::vector<Worry> ascending = {dec("-100000000000000000000"),
                                        dec("-9223372036854775809"),
                                        Worry(minInt),
                                        Worry(-4294967296),
                                        Worry(-1),
                                        Worry(0),
                                        Worry(4294967296),
                                        Worry(maxInt),
                                        dec("9223372036854775808"),
                                        dec("18446744073709551616"),
                                        dec("100000000000000000000")};
  // Takes each pair in both orders and each value against itself, so values inside and outside the
  // word range meet on either side of < and ==.
  for (std::size_t i = 0; i < ascending.size(); ++i)
    for (std::size_t j = 0; j < ascending.size(); ++j) {
      EXPECT_EQ(ascending[i] < ascending[j], i < j) << i << " " << j;
      EXPECT_EQ(ascending[i] == ascending[j], i == j) << i << " " << j;
    }
  // A small number arriving as an mpz_class must be equal to the one built from a word, and must
  // report that it fits.
  EXPECT_EQ(Worry(mpz_class("-77")), Worry(-77));
  EXPECT_TRUE(Worry(mpz_class("-77")).fitsWord());
  EXPECT_EQ(Worry(minInt).decimal(), "-9223372036854775808");
}
