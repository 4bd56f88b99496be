// Division by a divisor fixed at run time, done with multiplications by precomputed constants.
//
// `ModulusReducer` gives x mod m for a modulus 1 <= m <= 2^32 and every 64-bit x, which covers a sum of two residues
// and a product of two residues (below m^2 <= 2^64). `DivisibilityTest` tells whether a divisor d >= 1 divides a
// 64-bit x. Both results are exact for every input, not approximations; both types are small trivially copyable
// values, built once per run and copied into the hot loop. A modulus or divisor outside its range throws
// std::invalid_argument.
//
// All arithmetic is on std::uint64_t, so wrap-around is defined; the one 64x64->128 product goes through
// `multiplyHigh`.
#pragma once

#include <bit>
#include <cstdint>
#include <limits>
#include <stdexcept>

#if !defined(__SIZEOF_INT128__)
#error "FastDivision.hpp needs unsigned __int128 (g++, clang or mingw-w64 g++)"
#endif

namespace Days::Day11 {

// The high 64 bits of the 128-bit product a * b.
constexpr std::uint64_t multiplyHigh(std::uint64_t a, std::uint64_t b) noexcept {
  __extension__ typedef unsigned __int128 Wide;
  return static_cast<std::uint64_t>((static_cast<Wide>(a) * b) >> 64);
}

// x mod m by Barrett reduction: q = mulhi(x, r) with r = floor((2^64 - 1) / m), then x - q * m, then at most one
// subtraction of m.
//
// Why one subtraction suffices for every x < 2^64: write r * m = 2^64 - 1 - e with 0 <= e < m. Then
//   x * r / 2^64 = x / m - x * (1 + e) / (m * 2^64),
// and the subtracted term lies in [0, 1) because x < 2^64 and 1 + e <= m. So x / m - 1 < x * r / 2^64 <= x / m,
// which puts q at floor(x / m) or one below it: x - q * m lies in [0, 2m), never wraps (q * m <= x), and one
// conditional subtraction brings it into [0, m).
class ModulusReducer {
 public:
  static constexpr std::uint64_t largestModulus = std::uint64_t{1} << 32;

  constexpr explicit ModulusReducer(std::uint64_t modulus)
      : modulus_(checked(modulus)), reciprocal_(std::numeric_limits<std::uint64_t>::max() / modulus) {}

  constexpr std::uint64_t modulus() const noexcept { return modulus_; }

  constexpr std::uint64_t reduce(std::uint64_t x) const noexcept {
    std::uint64_t remainder = x - multiplyHigh(x, reciprocal_) * modulus_;
    return remainder >= modulus_ ? remainder - modulus_ : remainder;
  }

 private:
  static constexpr std::uint64_t checked(std::uint64_t modulus) {
    if (modulus == 0) throw std::invalid_argument("ModulusReducer: the modulus must be at least 1, got 0");
    if (modulus > largestModulus) throw std::invalid_argument("ModulusReducer: the modulus must be at most 2^32");
    return modulus;
  }

  std::uint64_t modulus_;
  std::uint64_t reciprocal_;  // floor((2^64 - 1) / modulus_)
};

// Whether d divides x, by the Granlund-Montgomery test: with d = 2^k * o (o odd) and o * inverse = 1 mod 2^64,
// d divides x exactly when rotr(x * inverse, k) <= floor((2^64 - 1) / d).
//
// Why: the map x -> rotr(x * inverse, k) is a bijection of the 64-bit values (multiplication by an odd number and a
// rotation both are). A multiple x = t * d, 0 <= t <= L = floor((2^64 - 1) / d), has x * inverse = 2^k * t exactly
// (no wrap, since 2^k * t <= x), so it maps to t. The L + 1 multiples thus fill all of [0, L], and no other x can map
// there. Valid for every d >= 1.
class DivisibilityTest {
 public:
  constexpr explicit DivisibilityTest(std::uint64_t divisor)
      : divisor_(checked(divisor)),
        inverse_(inverseOfOdd(divisor >> std::countr_zero(divisor))),
        largestQuotient_(std::numeric_limits<std::uint64_t>::max() / divisor),
        shift_(std::countr_zero(divisor)) {}

  constexpr std::uint64_t divisor() const noexcept { return divisor_; }

  constexpr bool divides(std::uint64_t x) const noexcept { return std::rotr(x * inverse_, shift_) <= largestQuotient_; }

 private:
  static constexpr std::uint64_t checked(std::uint64_t divisor) {
    if (divisor == 0) throw std::invalid_argument("DivisibilityTest: the divisor must be at least 1, got 0");
    return divisor;
  }

  // The inverse of an odd number modulo 2^64 by Newton's iteration y <- y * (2 - odd * y), which doubles the number
  // of correct low bits. The start (3 * odd) xor 2 is correct to 5 bits, so four steps give 80 >= 64.
  static constexpr std::uint64_t inverseOfOdd(std::uint64_t odd) noexcept {
    std::uint64_t inverse = (3 * odd) ^ 2;
    for (int step = 0; step < 4; ++step) inverse *= 2 - odd * inverse;
    return inverse;
  }

  std::uint64_t divisor_;
  std::uint64_t inverse_;          // odd part of divisor_, inverted modulo 2^64
  std::uint64_t largestQuotient_;  // floor((2^64 - 1) / divisor_)
  int shift_;                      // trailing zero bits of divisor_
};

}  // namespace Days::Day11
