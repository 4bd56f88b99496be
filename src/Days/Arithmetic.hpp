// The arithmetic of a worry representation: what the troop builder, the
// operations and the receiver tests use of a representation W of worry
// levels. For an arithmetic A over W:
//   W A::lift(std::int64_t)            the level of a machine integer
//   W A::add(const W&, const W&)        exact, or exact modulo the representation's modulus
//   W A::multiply(const W&, const W&)
//   A::divisibility(std::int64_t d)     a test, callable on a W, for the levels that
//                                       d (positive) divides
// `ArithmeticOf<W>` names the arithmetic of each representation.
#pragma once

#include <concepts>
#include <cstdint>

namespace Days::Day11 {

template <class W>
struct ArithmeticFor;

template <class W>
using ArithmeticOf = typename ArithmeticFor<W>::type;

template <class A, class W>
concept WorryArithmetic = requires(const A& a, const W& x, std::int64_t n) {
  { a.lift(n) } -> std::same_as<W>;
  { a.add(x, x) } -> std::same_as<W>;
  { a.multiply(x, x) } -> std::same_as<W>;
  { a.divisibility(n)(x) } -> std::same_as<bool>;
};

}  // namespace Days::Day11
