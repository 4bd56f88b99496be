// Removing the element at an index, and rotating a list step by step.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <utility>

#include "Core/List.hpp"
#include "Failure/Failure.hpp"

namespace PlixUtil {

using plix::Lazy;
using plix::List;

// The list without the element at 0-based position `n`, built cell by cell.
// The index is read only once the list has a first cell; it falls by one
// (wrapping) with each element kept, and where it reaches 0 that element is
// dropped unread and the input's own remainder follows. An index at or past
// the end, or a negative one, removes nothing.
template <class T>
List<T> without(Lazy<std::int64_t> n, List<T> list) {
  return List<T>::deferredCell([n = std::move(n), list = std::move(list)]() -> plix::Cell<T> {
    const plix::Cell<T>& c = list.force();
    if (!c) return std::nullopt;
    std::int64_t index = n.force();
    if (index == 0) return c->tail.force();
    auto next = static_cast<std::int64_t>(static_cast<std::uint64_t>(index) - 1u);
    return plix::Cons<T>{c->head, without(Lazy<std::int64_t>(next), c->tail)};
  });
}

template <class T>
List<T> rotateR(std::int64_t n, List<T> list);
template <class T>
List<T> rotateL(std::int64_t n, List<T> list);

namespace detail {

// The cells of all but the last element of a list, from its cell holding `x`
// whose rest is `rest`: x is kept when another cell follows it.
template <class T>
plix::Cell<T> initCell(Lazy<T> x, List<T> rest) {
  const plix::Cell<T>& r = rest.force();
  if (!r) return std::nullopt;
  return plix::Cons<T>{std::move(x), List<T>::deferredCell([h = r->head, t = r->tail] { return initCell(h, t); })};
}

// The last element of `ys`, walked to its end.
template <class T>
T lastOf(List<T> ys) {
  std::optional<Lazy<T>> last;
  for (const plix::Cons<T>& c : plix::cells(std::move(ys))) last = c.head;
  if (!last) plix::raiseList(plix::ListError::lastOfEmpty);
  return last->force();
}

// One right step: a first cell at once, holding the last element of `ys`,
// and then all of `ys` but its last element; both parts deferred.
template <class T>
List<T> rightStep(const List<T>& ys) {
  Lazy<T> last = Lazy<T>::deferred([ys] { return lastOf(ys); });
  List<T> init = List<T>::deferredCell([ys]() -> plix::Cell<T> {
    const plix::Cell<T>& c = ys.force();
    if (!c) plix::raiseList(plix::ListError::initOfEmpty);
    return initCell(c->head, c->tail);
  });
  return List<T>::cons(std::move(last), std::move(init));
}

// One left step, deferred: the rest of `ys` after its first element, copied
// cell by cell as it is read, then one cell holding that element.
template <class T>
List<T> leftStep(const List<T>& ys) {
  return List<T>::deferredCell([ys]() -> plix::Cell<T> {
    const plix::Cell<T>& c = ys.force();
    if (!c) plix::raiseList(plix::ListError::tailOfEmpty);
    return plix::append(c->tail, List<T>::cons(c->head, List<T>())).force();
  });
}

// The number of steps, below the length of a non-empty finite list `xs`,
// that rotate it as 2^63 steps do; `emptyError` when `xs` is empty.
template <class T>
std::int64_t stepsLike2To63(const List<T>& xs, plix::ListError emptyError) {
  const std::uint64_t length = plix::length(xs);
  if (length == 0) plix::raiseList(emptyError);
  return static_cast<std::int64_t>((std::uint64_t{1} << 63) % length);
}

// A count of the smallest machine integer is 2^63 steps in the direction of
// a negative count; it is not handed between the two rotations (its negation
// is itself). Those steps are not taken one by one: the result is the one
// they give, found from the list's length, so the list must be finite.

// Left by 2^63: like any left rotation longer than the list, reading its
// first cell reads the whole list.
template <class T>
List<T> leftBy2To63(List<T> xs) {
  return List<T>::deferred([xs] { return rotateL(stepsLike2To63(xs, plix::ListError::tailOfEmpty), xs); });
}

// `step` applied `n` times, the first time to `list`; a safe point at each
// step, since the count comes from the caller and may be huge.
template <class T, class Step>
List<T> stepped(std::int64_t n, List<T> list, Step step) {
  for (std::int64_t i = 0; i < n; ++i) {
    plix::safePoint();
    list = step(list);
  }
  return list;
}

// Right by 2^63: like any right rotation, a first cell at once; reading its
// element or its rest reads the whole list, and an empty list raises
// "Prelude.init: empty list" there, as two or more right steps do.
template <class T>
List<T> rightBy2To63(List<T> xs) {
  Lazy<List<T>> rotated = plix::defer([xs] { return rotateR(stepsLike2To63(xs, plix::ListError::initOfEmpty), xs); });
  Lazy<T> head = Lazy<T>::deferred([rotated]() -> T { return rotated.force().force()->head.force(); });
  List<T> rest = List<T>::deferred([rotated] { return rotated.force().force()->tail; });
  return List<T>::cons(std::move(head), std::move(rest));
}

}  // namespace detail

// The list rotated right by `n` single steps, each moving the last element to
// the front; a negative `n` rotates left. `n` is not reduced modulo the
// length. The n steps are set up when the result's first cell is first read,
// and that reads nothing of the list. On an empty list the result's element
// raises "Prelude.last: empty list" after one step and "Prelude.init: empty
// list" after more, and its rest "Prelude.init: empty list".
template <class T>
List<T> rotateR(std::int64_t n, List<T> list) {
  if (n == 0) return list;
  if (n == std::numeric_limits<std::int64_t>::min()) return detail::leftBy2To63(std::move(list));
  if (n < 0) return rotateL(-n, std::move(list));
  return List<T>::deferred([n, list] { return detail::stepped(n, list, detail::rightStep<T>); });
}

// The list rotated left by `n` single steps, each moving the first element to
// the end; a negative `n` rotates right. When the result's first cell is
// first read, the n steps are set up and read to their first cell, which
// reads the first n + 1 cells of the list (all of them when it is shorter);
// an empty list raises "Prelude.tail: empty list" then.
template <class T>
List<T> rotateL(std::int64_t n, List<T> list) {
  if (n == 0) return list;
  if (n == std::numeric_limits<std::int64_t>::min()) return detail::rightBy2To63(std::move(list));
  if (n < 0) return rotateR(-n, std::move(list));
  return List<T>::deferred([n, list] { return detail::stepped(n, list, detail::leftStep<T>); });
}

}  // namespace PlixUtil
