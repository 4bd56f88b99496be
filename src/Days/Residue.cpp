/*
 * Converts machine integers to residues and admits only divisors that a residue can decide.
 */
#include "Days/Residue.hpp"

#include <stdexcept>
#include <string>

namespace Days::Day11 {

Residue ResidueArithmetic::lift(std::int64_t v) const {
  // The floored remainder of v, computed on its magnitude.
  const std::uint64_t magnitude = v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
  // With modulus 10, -3 gives r = 3 and becomes 7; -10 gives r = 0 and stays 0, because 10 would
  // be out of range.
  const std::uint64_t r = magnitude % modulus();
  return Residue{v < 0 && r != 0 ? modulus() - r : r};
}

ResidueArithmetic::Divisibility ResidueArithmetic::divisibility(std::int64_t d) const {
  // Testing the sign first keeps zero out of the remainder.
  if (d <= 0 || modulus() % static_cast<std::uint64_t>(d) != 0)
    throw std::invalid_argument("a residue receiver test needs a positive divisor of the modulus " +
                                std::to_string(modulus()) + ", got " + std::to_string(d));
  return Divisibility{DivisibilityTest(static_cast<std::uint64_t>(d))};
}

}  // namespace Days::Day11
