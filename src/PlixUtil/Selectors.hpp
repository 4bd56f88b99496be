// List selectors: the first two or three elements of a list, and its middle
// element. They read list cells only; the elements they give are the list's
// own deferred values, unevaluated.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Core/List.hpp"
#include "Core/Tuple.hpp"
#include "Failure/Failure.hpp"

namespace PlixUtil {

namespace detail {

[[noreturn]] void first2Failure();
[[noreturn]] void first3Failure();
[[noreturn]] void middleFailure();

// The elements of the first `n` cells, read in order; `onShort` raises at
// the first cell that ends the list, and nothing after it is read.
template <class T>
std::vector<plix::Lazy<T>> leading(plix::List<T> xs, std::size_t n, void (*onShort)()) {
  std::vector<plix::Lazy<T>> out;
  auto at = plix::cells(std::move(xs)).begin();
  for (; out.size() < n; ++at) {
    if (at == std::default_sentinel) onShort();
    out.push_back(at->head);
  }
  return out;
}

}  // namespace detail

// (first element, second element). Reads the first two cells and no more;
// a list of fewer than two elements raises the pattern failure of `first2`.
template <class T>
plix::Pair<T> first2(plix::List<T> xs) {
  const auto e = detail::leading(std::move(xs), 2, detail::first2Failure);
  return plix::Pair<T>{e[0], e[1]};
}

// (first, second, third element). Reads the first three cells in order and
// no more; the first that ends the list raises the pattern failure of `first3`.
template <class T>
plix::Triple<T> first3(plix::List<T> xs) {
  const auto e = detail::leading(std::move(xs), 3, detail::first3Failure);
  return plix::Triple<T>{e[0], e[1], e[2]};
}

// The element at position n div 2 of a list of n elements, unevaluated: the
// list is counted to its end, then walked again to that position. The empty
// list raises the error "called PlixUtil.middle on empty list.". Needs a
// finite list.
template <class T>
plix::Lazy<T> middle(plix::List<T> xs) {
  if (!xs.force()) detail::middleFailure();
  const auto n = static_cast<std::int64_t>(plix::length(xs));  // a machine integer, wrapping
  const std::int64_t p = n / 2;
  auto at = plix::cells(std::move(xs)).begin();
  for (std::int64_t i = 0; i < p; ++i) ++at;
  return at->head;
}

}  // namespace PlixUtil
