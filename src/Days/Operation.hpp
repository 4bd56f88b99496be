// A monkey's operation: a function value from worry level to worry level.
//
// It is one of the forms of the starting troop (x + k and x * k with x the
// left operand, and x * x), computed inline by the rounds, or any function.
// Every form is a plain value without state: its result depends on its
// argument alone.
#pragma once

#include <concepts>
#include <functional>
#include <type_traits>
#include <utility>
#include <variant>

#include "Days/Arithmetic.hpp"

namespace Days::Day11 {

// The operation forms of a table row.
enum class OpKind { add, multiply, square };

template <class W>
struct AddConstant {
  W k;
  ArithmeticOf<W> arith;
  W operator()(const W& x) const { return arith.add(x, k); }
};

template <class W>
struct MultiplyBy {
  W k;
  ArithmeticOf<W> arith;
  W operator()(const W& x) const { return arith.multiply(x, k); }
};

template <class W>
struct Square {
  ArithmeticOf<W> arith;
  W operator()(const W& x) const { return arith.multiply(x, x); }
};

template <class W>
class Operation {
 public:
  using Function = std::function<W(const W&)>;
  using Form = std::variant<AddConstant<W>, MultiplyBy<W>, Square<W>, Function>;

  Operation(AddConstant<W> f) : form_(std::move(f)) {}
  Operation(MultiplyBy<W> f) : form_(std::move(f)) {}
  Operation(Square<W> f) : form_(std::move(f)) {}
  template <class F>
  requires(!std::same_as<std::decay_t<F>, Operation> && std::is_invocable_r_v<W, F&, const W&>) Operation(F f)
      : form_(Function(std::move(f))) {}

  // The form of a table row: x + k, x * k or x * x (k unused).
  static Operation of(OpKind kind, W k, ArithmeticOf<W> arith) {
    switch (kind) {
      case OpKind::add: return AddConstant<W>{std::move(k), std::move(arith)};
      case OpKind::multiply: return MultiplyBy<W>{std::move(k), std::move(arith)};
      case OpKind::square: break;
    }
    return Square<W>{std::move(arith)};
  }

  W operator()(const W& x) const {
    return visit([&](const auto& f) { return f(x); });
  }

  // Calls `v` with the callable of this operation's form.
  template <class V>
  decltype(auto) visit(V&& v) const {
    return std::visit(std::forward<V>(v), form_);
  }

 private:
  Form form_;
};

}  // namespace Days::Day11
