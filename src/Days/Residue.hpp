// Worry levels kept as residues modulo one fixed modulus, the arithmetic on
// which the long simulation runs.
//
// A residue holds 0 <= value < modulus; the modulus travels in the
// arithmetic, not in the value. The modulus is at most 2^32, so a sum or a
// product of two residues fits in 64 bits, and each is reduced by
// multiplication with a precomputed reciprocal instead of a division. A
// receiver test asks whether a divisor divides the level; that is decided by
// the residue exactly when the divisor divides the modulus, and the
// arithmetic rejects any other divisor.
#pragma once

#include <cstdint>

#include "Days/Arithmetic.hpp"
#include "Days/FastDivision.hpp"

namespace Days::Day11 {

struct Residue {
  std::uint64_t value = 0;
  friend bool operator==(Residue, Residue) = default;
};

class ResidueArithmetic {
 public:
  // Whether a divisor of the modulus divides the levels of a residue.
  struct Divisibility {
    DivisibilityTest test;
    bool operator()(Residue r) const { return test.divides(r.value); }
  };

  // A modulus from 1 to 2^32.
  explicit ResidueArithmetic(std::uint64_t modulus) : reducer_(modulus) {}

  std::uint64_t modulus() const { return reducer_.modulus(); }

  Residue lift(std::int64_t v) const;
  Residue add(Residue a, Residue b) const {
    const std::uint64_t s = a.value + b.value;  // below 2^33: no overflow
    return Residue{s >= modulus() ? s - modulus() : s};
  }
  Residue multiply(Residue a, Residue b) const { return Residue{reducer_.reduce(a.value * b.value)}; }
  // `d` must be positive and divide the modulus.
  Divisibility divisibility(std::int64_t d) const;

 private:
  ModulusReducer reducer_;
};

template <>
struct ArithmeticFor<Residue> {
  using type = ResidueArithmetic;
};

}  // namespace Days::Day11
