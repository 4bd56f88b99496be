// Splitting a lazy list into its fields on a delimiter value.
#pragma once

#include <optional>
#include <utility>

#include "Core/List.hpp"
#include "PlixUtil/ElementOps.hpp"

namespace PlixUtil {

using plix::Lazy;
using plix::List;

namespace detail {

// The field whose next input cell is `at`. Each cell compares its element
// with the delimiter, the element on the left; true ends the field there.
// At the field's first element (`first`) the comparison is made all the same
// but cannot end the field: the skip has already found that element unequal
// to the delimiter, so with an equality that is not symmetric a field still
// holds at least one element and the split always moves on.
template <class T>
List<T> fieldFrom(Lazy<T> delimiter, List<T> at, bool first) {
  return List<T>::deferredCell([delimiter = std::move(delimiter), at = std::move(at), first]() -> plix::Cell<T> {
    const plix::Cell<T>& c = at.force();
    if (!c) return std::nullopt;
    bool isDelimiter = Eq<T>::equal(c->head, delimiter);
    if (isDelimiter && !first) return std::nullopt;
    return plix::Cons<T>{c->head, fieldFrom(delimiter, c->tail, false)};
  });
}

// The input after `field`, which began at input cell `at`: the field's cells
// are read to its end (each made its comparison once), walking the input in
// step, one input cell per field element.
template <class T>
List<T> afterField(List<T> field, List<T> at) {
  for (const plix::Cons<T>& f : plix::cells(std::move(field))) {
    (void)f;
    List<T> nextAt = at.force()->tail;
    at = std::move(nextAt);
  }
  return at;
}

// The skip from `input` on, delimiter on the left, and the result cell after it.
template <class T>
plix::Cell<List<T>> splitCell(const Lazy<T>& delimiter, List<T> input) {
  for (;;) {
    const plix::Cell<T>& c = input.force();
    if (!c) return std::nullopt;
    if (!Eq<T>::equal(delimiter, c->head)) {
      List<T> field = fieldFrom(delimiter, input, true);
      auto rest = List<List<T>>::deferredCell(
          [delimiter, field, at = std::move(input)] { return splitCell(delimiter, afterField(field, at)); });
      return plix::Cons<List<T>>{Lazy<List<T>>(std::move(field)), std::move(rest)};
    }
    plix::safePoint();  // a run of delimiters may be long
    List<T> next = c->tail;
    input = std::move(next);
  }
}

}  // namespace detail

// The fields of `input`: the maximal non-empty runs of elements that are not
// equal to `delimiter`, in order, built cell by cell as they are read. Runs of
// delimiters, and delimiters at either end, separate nothing. Skipping
// delimiters compares (delimiter, element); scanning a field compares
// (element, delimiter), one scan serving the field and what follows it.
template <class T>
List<List<T>> splitOn(Lazy<T> delimiter, List<T> input) {
  return List<List<T>>::deferredCell(
      [delimiter = std::move(delimiter), input = std::move(input)] { return detail::splitCell(delimiter, input); });
}

}  // namespace PlixUtil
