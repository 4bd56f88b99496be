// The apply-n-times driver: a function applied a count of times in
// succession.
#pragma once

#include <cstdint>
#include <utility>

#include "Core/Interrupt.hpp"

namespace Days::Day11 {

// The error raised when a driver with a negative count is applied.
[[noreturn]] void raiseNegativeCount(std::int64_t count);

// `f` applied `count` times in succession (0: the identity), with a safe
// point before each application. A step that knows how to repeat itself
// (`f.repeated(count, x)`) is asked to. A negative count raises an error
// when the function is applied, not when it is made.
template <class F>
class ApplyTimes {
 public:
  ApplyTimes(std::int64_t count, F f) : count_(count), f_(std::move(f)) {}

  template <class T>
  T operator()(T x) const {
    if (count_ < 0) raiseNegativeCount(count_);
    if (count_ == 0) return x;
    if constexpr (requires { f_.repeated(count_, x); }) {
      return f_.repeated(count_, x);
    } else {
      for (std::int64_t n = 0; n < count_; ++n) {
        plix::safePoint();
        T next = f_(std::move(x));
        x = std::move(next);
      }
      return x;
    }
  }

 private:
  std::int64_t count_;
  F f_;
};

template <class F>
ApplyTimes<F> applyTimes(std::int64_t count, F f) {
  return ApplyTimes<F>(count, std::move(f));
}

}  // namespace Days::Day11
