// The operations of an element type that the generic list and tuple
// utilities use.
#pragma once

#include <cmath>
#include <cstdlib>
#include <type_traits>

#include "Core/Lazy.hpp"
#include "Core/Wrapping.hpp"

namespace PlixUtil {

using plix::Lazy;

// The generic utilities reach an element type only through these three
// traits, one for each kind of operation: `Eq` (equality), `Ord` (three-way
// comparison, maximum and minimum) and `Num` (addition, subtraction, absolute
// value). Every operation takes its operands as deferred values, the left
// operand first, so the type decides which operands it reads. The primary
// templates read the left operand, then the right one, and apply the type's
// own C++ operators (==, <=>, <=, +, -) and its `abs` (found by argument-
// dependent lookup). A type whose operation should read less specialises the
// trait and supplies the members it needs.
//
// Built-in signed integers wrap: their sums, differences and absolute values
// are taken modulo 2^N, so abs of the smallest value is that value itself.

template <class T>
struct Eq {
  static bool equal(const Lazy<T>& a, const Lazy<T>& b) {
    const T& x = a.force();
    const T& y = b.force();
    return x == y;
  }
};

template <class T>
struct Ord {
  // Less, equal or greater, as the type's <=> gives it.
  static auto compare(const Lazy<T>& a, const Lazy<T>& b) {
    const T& x = a.force();
    const T& y = b.force();
    return x <=> y;
  }
  // b when a <= b, else a.
  static T maximum(const Lazy<T>& a, const Lazy<T>& b) {
    const T& x = a.force();
    const T& y = b.force();
    return x <= y ? y : x;
  }
  // a when a <= b, else b.
  static T minimum(const Lazy<T>& a, const Lazy<T>& b) {
    const T& x = a.force();
    const T& y = b.force();
    return x <= y ? x : y;
  }
};

template <class T>
struct Num {
  static T add(const Lazy<T>& a, const Lazy<T>& b) {
    const T& x = a.force();
    const T& y = b.force();
    if constexpr (plix::WrappingInteger<T>) {
      return plix::wrappingAdd(x, y);
    } else {
      return x + y;
    }
  }
  static T subtract(const Lazy<T>& a, const Lazy<T>& b) {
    const T& x = a.force();
    const T& y = b.force();
    if constexpr (plix::WrappingInteger<T>) {
      return plix::wrappingSubtract(x, y);
    } else {
      return x - y;
    }
  }
  static T abs(const Lazy<T>& a) {
    const T& x = a.force();
    if constexpr (plix::WrappingInteger<T>) {
      return x < 0 ? plix::wrappingNegate(x) : x;
    } else if constexpr (std::is_unsigned_v<T>) {
      return x;
    } else {
      using std::abs;
      return abs(x);
    }
  }
};

}  // namespace PlixUtil
