// Pair and triple utilities and logical implication.
#pragma once

#include <cstdint>
#include <type_traits>
#include <utility>

#include "Core/List.hpp"
#include "Core/Tuple.hpp"
#include "PlixUtil/ElementOps.hpp"

namespace PlixUtil {

using plix::Lazy;
using plix::List;
using plix::Pair;
using plix::Triple;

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
