// Pair and triple utilities and logical implication, and the operations of an
// element type that the generic list and tuple utilities use.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <type_traits>
#include <utility>

#include "Lazy.hpp"

namespace PlixUtil {

using plix::Lazy;
using plix::List;
using plix::Pair;
using plix::Triple;

// ---------------------------------------------------------------------------
// Operations of an element type.
//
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

namespace detail {

template <class T>
inline constexpr bool wrapsAround = std::is_integral_v<T> && std::is_signed_v<T>;

template <class T>
T wrappingAdd(T x, T y) {
  using U = std::make_unsigned_t<T>;
  return static_cast<T>(static_cast<U>(static_cast<U>(x) + static_cast<U>(y)));
}

template <class T>
T wrappingSubtract(T x, T y) {
  using U = std::make_unsigned_t<T>;
  return static_cast<T>(static_cast<U>(static_cast<U>(x) - static_cast<U>(y)));
}

}  // namespace detail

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
    if constexpr (detail::wrapsAround<T>) {
      return detail::wrappingAdd(x, y);
    } else {
      return x + y;
    }
  }
  static T subtract(const Lazy<T>& a, const Lazy<T>& b) {
    const T& x = a.force();
    const T& y = b.force();
    if constexpr (detail::wrapsAround<T>) {
      return detail::wrappingSubtract(x, y);
    } else {
      return x - y;
    }
  }
  static T abs(const Lazy<T>& a) {
    const T& x = a.force();
    if constexpr (detail::wrapsAround<T>) {
      return x < 0 ? detail::wrappingSubtract(T{0}, x) : x;
    } else if constexpr (std::is_unsigned_v<T>) {
      return x;
    } else {
      using std::abs;
      return abs(x);
    }
  }
};

// ---------------------------------------------------------------------------
// Pair and triple utilities. A pair or triple is taken as a value; its
// components are read only where said.

// abs(x1 - x2) + abs(y1 - y2): each difference is handed to `abs`, and each
// absolute value to the addition, as a deferred value, the x term on the left.
template <class T>
T manhattan(const Pair<T>& p, const Pair<T>& q) {
  Lazy<T> dx = plix::defer([x1 = p.first, x2 = q.first] { return Num<T>::subtract(x1, x2); });
  Lazy<T> dy = plix::defer([y1 = p.second, y2 = q.second] { return Num<T>::subtract(y1, y2); });
  return Num<T>::add(plix::defer([dx] { return Num<T>::abs(dx); }), plix::defer([dy] { return Num<T>::abs(dy); }));
}

// (a1 + a2, b1 + b2), each sum deferred, the first pair's component on the left.
template <class T>
Pair<T> addT(const Pair<T>& p, const Pair<T>& q) {
  return {plix::defer([a = p.first, b = q.first] { return Num<T>::add(a, b); }),
          plix::defer([a = p.second, b = q.second] { return Num<T>::add(a, b); })};
}

// minimum(hi, maximum(lo, x)); x is read only by the type's operations.
template <class T>
T clamp(const Pair<T>& bounds, const std::type_identity_t<Lazy<T>>& x) {
  return Ord<T>::minimum(bounds.second, plix::defer([lo = bounds.first, x] { return Ord<T>::maximum(lo, x); }));
}

namespace detail {

// The deferred application of `f` to `x`; `f` is read first, then `x`.
template <class F, class T>
auto applyDeferred(Lazy<F> f, Lazy<T> x) {
  return plix::defer([f = std::move(f), x = std::move(x)] { return f.force()(x.force()); });
}

}  // namespace detail

// (f(x), g(x)), both deferred; x is computed at most once, for both.
template <class F, class G, class T>
auto applyT(const Pair<F, G>& fs, const Lazy<T>& x) {
  auto fx = detail::applyDeferred(fs.first, x);
  auto gx = detail::applyDeferred(fs.second, x);
  return Pair<typename decltype(fx)::value_type, typename decltype(gx)::value_type>{std::move(fx), std::move(gx)};
}

// (f(a), f(b)), each deferred.
template <class F, class T>
auto mapT(F f, const Pair<T>& p) {
  Lazy<F> fn(std::move(f));
  auto fa = detail::applyDeferred(fn, p.first);
  using R = typename decltype(fa)::value_type;
  return Pair<R>{std::move(fa), detail::applyDeferred(fn, p.second)};
}

// (f(a), f(b), f(c)), each deferred.
template <class F, class T>
auto mapT3(F f, const Triple<T>& t) {
  Lazy<F> fn(std::move(f));
  auto fa = detail::applyDeferred(fn, t.first);
  using R = typename decltype(fa)::value_type;
  return Triple<R>{std::move(fa), detail::applyDeferred(fn, t.second), detail::applyDeferred(fn, t.third)};
}

// x == a or x == b, tested in that order, x on the left; stops at the first true.
template <class T>
bool in2(const std::type_identity_t<Lazy<T>>& x, const Pair<T>& p) {
  return Eq<T>::equal(x, p.first) || Eq<T>::equal(x, p.second);
}

// x == a or x == b or x == c, tested in that order, x on the left.
template <class T>
bool in3(const std::type_identity_t<Lazy<T>>& x, const Triple<T>& t) {
  return Eq<T>::equal(x, t.first) || Eq<T>::equal(x, t.second) || Eq<T>::equal(x, t.third);
}

// [a, b]: the components themselves, unread.
template <class T>
List<T> asList2(const Pair<T>& p) {
  return List<T>::cons(p.first, List<T>::cons(p.second, List<T>()));
}

// [a, b, c]: the components themselves, unread.
template <class T>
List<T> asList3(const Triple<T>& t) {
  return List<T>::cons(t.first, List<T>::cons(t.second, List<T>::cons(t.third, List<T>())));
}

// Logical implication: q when p holds, else true without reading q.
inline bool impl(bool p, const Lazy<bool>& q) { return p ? q.force() : true; }

}  // namespace PlixUtil
