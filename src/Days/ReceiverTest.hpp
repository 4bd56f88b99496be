// A monkey's receiver test: a function value from worry level to the
// position of the receiving monkey.
//
// It is the form of the starting troop (the multiples of a positive divisor d
// go to one receiver, every other level to the other), computed inline by the
// rounds, or any function. Every form is a plain value without state.
#pragma once

#include <concepts>
#include <cstdint>
#include <functional>
#include <type_traits>
#include <utility>
#include <variant>

#include "Days/Arithmetic.hpp"

namespace Days::Day11 {

template <class W>
struct DivisibleBy {
  using Divisibility = decltype(std::declval<const ArithmeticOf<W>&>().divisibility(1));

  Divisibility divides;
  std::int64_t ifDivisible;
  std::int64_t ifNotDivisible;
  std::int64_t operator()(const W& w) const { return divides(w) ? ifDivisible : ifNotDivisible; }
};

template <class W>
class ReceiverTest {
 public:
  using Function = std::function<std::int64_t(const W&)>;
  using Form = std::variant<DivisibleBy<W>, Function>;

  ReceiverTest(DivisibleBy<W> f) : form_(std::move(f)) {}
  template <class F>
  requires(!std::same_as<std::decay_t<F>, ReceiverTest> && std::is_invocable_r_v<std::int64_t, F&, const W&>)
      ReceiverTest(F f)
      : form_(Function(std::move(f))) {}

  // `ifDivisible` for the multiples of `divisor`, else `ifNotDivisible`; the
  // arithmetic rejects a divisor it cannot test.
  static ReceiverTest divisibility(const ArithmeticOf<W>& arith, std::int64_t divisor, std::int64_t ifDivisible,
                                   std::int64_t ifNotDivisible) {
    return DivisibleBy<W>{arith.divisibility(divisor), ifDivisible, ifNotDivisible};
  }

  std::int64_t operator()(const W& w) const {
    return visit([&](const auto& f) { return f(w); });
  }

  // Calls `v` with the callable of this test's form.
  template <class V>
  decltype(auto) visit(V&& v) const {
    return std::visit(std::forward<V>(v), form_);
  }

 private:
  Form form_;
};

}  // namespace Days::Day11
