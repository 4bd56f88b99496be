// Lazy lists.
//
// A `List<T>` is a deferred cell: the end of the list, or an element (a
// deferred value) and the rest (a list). Cells and elements are computed when
// first read and then kept, so a list is read, not consumed, and may be
// endless. A failure inside a cell surfaces where that cell is read, one
// inside an element where that element is read. Walking a list (`cells`)
// reaches a safe point at every cell, and a walk that drops the cells behind
// it holds only the cell it is at.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <utility>
#include <vector>

#include "Core/Interrupt.hpp"
#include "Core/Lazy.hpp"

namespace plix {

template <class T>
class List;

template <class T>
struct Cons {
  Lazy<T> head;
  List<T> tail;
};

// A list cell: the end (empty) or an element and the rest.
template <class T>
using Cell = std::optional<Cons<T>>;

template <class T>
class List {
 public:
  using value_type = T;

  // The empty list.
  List() : cell_(Cell<T>()) {}
  List(Lazy<Cell<T>> cell) : cell_(std::move(cell)) {}

  static List cons(Lazy<T> head, List tail) {
    return List(Lazy<Cell<T>>(Cell<T>(Cons<T>{std::move(head), std::move(tail)})));
  }

  // A list whose first cell is `f()` (a `Cell<T>`), computed when first read.
  template <class F>
  static List deferredCell(F f) {
    return List(Lazy<Cell<T>>::deferred(std::move(f)));
  }
  // A list that is `f()` (a `List<T>`), computed when its first cell is read.
  template <class F>
  static List deferred(F f) {
    return deferredCell([f = std::move(f)]() -> Cell<T> { return f().cell().force(); });
  }

  const Cell<T>& force() const { return cell_.force(); }
  const Lazy<Cell<T>>& cell() const { return cell_; }
  bool empty() const { return !force().has_value(); }
  bool sameAs(const List& o) const noexcept { return cell_.sameAs(o.cell_); }

 private:
  Lazy<Cell<T>> cell_;
};

// ---------------------------------------------------------------------------
// Walking a list.

// The cells of a list, front to back, as a single-pass range:
//   for (const Cons<T>& c : cells(xs)) ...
// Each step reads the next cell (its failure surfaces there) and reaches a
// safe point. The range gives its list to the walk, so a walk over
// `cells(std::move(xs))` keeps no cell behind it alive.
template <class T>
class CellRange {
 public:
  class Iterator {
   public:
    using value_type = Cons<T>;
    using difference_type = std::ptrdiff_t;

    Iterator() = default;
    explicit Iterator(List<T> at) : at_(std::move(at)) {}

    const Cons<T>& operator*() const { return *at_.force(); }
    const Cons<T>* operator->() const { return &*at_.force(); }
    Iterator& operator++() {
      safePoint();
      List<T> rest = at_.force()->tail;  // the cell is dropped only after its tail is copied
      at_ = std::move(rest);
      return *this;
    }
    void operator++(int) { ++*this; }
    bool operator==(std::default_sentinel_t) const { return !at_.force(); }

   private:
    List<T> at_;
  };

  explicit CellRange(List<T> xs) : xs_(std::move(xs)) {}
  Iterator begin() { return Iterator(std::move(xs_)); }
  std::default_sentinel_t end() const { return {}; }

 private:
  List<T> xs_;
};

template <class T>
CellRange<T> cells(List<T> xs) {
  return CellRange<T>(std::move(xs));
}

// ---------------------------------------------------------------------------
// Building and reading lists.

// A finite list of computed values, in order.
template <class T>
List<T> fromVector(std::vector<T> values) {
  List<T> out;
  for (auto it = values.rbegin(); it != values.rend(); ++it)
    out = List<T>::cons(Lazy<T>(std::move(*it)), std::move(out));
  return out;
}

// A finite list of deferred values, in order.
template <class T>
List<T> fromLazies(std::vector<Lazy<T>> values) {
  List<T> out;
  for (auto it = values.rbegin(); it != values.rend(); ++it) out = List<T>::cons(std::move(*it), std::move(out));
  return out;
}

namespace detail {

// The cells after the one holding `previous`: each computes its own element,
// f of the one before, when it is read.
template <class T, class F>
List<T> iterateAfter(F f, T previous) {
  return List<T>::deferredCell([f = std::move(f), previous = std::move(previous)]() -> Cell<T> {
    T next = f(previous);
    return Cons<T>{Lazy<T>(next), iterateAfter<T>(f, next)};
  });
}

}  // namespace detail

// The endless list x, f(x), f(f(x)), ...: reading the cell at position n
// applies f the n-th time, so a failing step surfaces at its own cell.
template <class T, class F>
List<T> iterate(F f, T x) {
  List<T> rest = detail::iterateAfter<T>(std::move(f), x);
  return List<T>::cons(Lazy<T>(std::move(x)), std::move(rest));
}

// Reads the list to its end, forcing every cell and every element.
template <class T>
std::vector<T> toVector(List<T> xs) {
  std::vector<T> out;
  for (const Cons<T>& c : cells(std::move(xs))) out.push_back(c.head.force());
  return out;
}

// The elements of a list as deferred values; forces cells only.
template <class T>
std::vector<Lazy<T>> cellsOf(List<T> xs) {
  std::vector<Lazy<T>> out;
  for (const Cons<T>& c : cells(std::move(xs))) out.push_back(c.head);
  return out;
}

// The number of cells of a finite list; forces cells only.
template <class T>
std::uint64_t length(List<T> xs) {
  std::uint64_t n = 0;
  for (const Cons<T>& c : cells(std::move(xs))) {
    (void)c;
    ++n;
  }
  return n;
}

// `a` followed by `b`; `b` is not read until `a` has been read to its end.
template <class T>
List<T> append(List<T> a, List<T> b) {
  return List<T>::deferredCell([a = std::move(a), b = std::move(b)]() -> Cell<T> {
    const Cell<T>& c = a.force();
    if (!c) return b.force();
    return Cons<T>{c->head, append(c->tail, b)};
  });
}

}  // namespace plix
