// The exact arithmetic of worry levels: unbounded integers, never reduced.
#pragma once

#include <cstdint>
#include <stdexcept>

#include "Days/Arithmetic.hpp"
#include "Days/Worry.hpp"

namespace Days::Day11 {

struct ExactArithmetic {
  // Whether d divides a level: its floored remainder by d is 0.
  struct Divisibility {
    std::int64_t divisor;
    bool operator()(const Worry& w) const { return w.mod(divisor) == 0; }
  };

  static Worry lift(std::int64_t v) { return Worry(v); }
  static Worry add(const Worry& a, const Worry& b) { return a + b; }
  static Worry multiply(const Worry& a, const Worry& b) { return a * b; }
  static Divisibility divisibility(std::int64_t d) {
    if (d <= 0) throw std::invalid_argument("a receiver test's divisor must be positive");
    return Divisibility{d};
  }
};

template <>
struct ArithmeticFor<Worry> {
  using type = ExactArithmetic;
};

}  // namespace Days::Day11
