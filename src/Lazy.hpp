// The lazy core: deferred values and lazy lists.
//
// A deferred value (`Lazy<T>`) is computed at most once, on first use, and
// then kept; copies share it. A failure thrown while computing it is kept and
// thrown again at every later use. A lazy list (`List<T>`) is a deferred cell
// that is either the end or an element (a deferred value) and the rest (a lazy
// list); lists may be endless.
//
// Destruction never recurses: a node whose last reference goes away is put on
// a per-thread queue that the outermost release drains, so dropping a list of
// millions of cells or a chain of millions of nested steps runs in a loop.
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace plix {

// Called before each deferred computation starts; throws when the program
// has been interrupted from the console (see Platform.hpp).
void safePoint();

// Thrown when a deferred value is needed while it is itself being computed.
struct DependencyLoop : std::exception {
  const char* what() const noexcept override { return "<<loop>>"; }
};

// ---------------------------------------------------------------------------
// Reference-counted nodes with non-recursive destruction.

class Node {
 public:
  Node() = default;
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;
  virtual ~Node() = default;

  void retain() noexcept { ++refs_; }
  void release() noexcept {
    if (--refs_ == 0) reap(this);
  }

 private:
  static void reap(Node* node) noexcept {
    struct Queue {
      Node* head = nullptr;
      bool draining = false;
    };
    static thread_local Queue queue;
    node->nextDead_ = queue.head;
    queue.head = node;
    if (queue.draining) return;
    queue.draining = true;
    while (Node* dead = queue.head) {
      queue.head = dead->nextDead_;
      delete dead;  // may queue further nodes; this loop takes them
    }
    queue.draining = false;
  }

  std::size_t refs_ = 1;
  Node* nextDead_ = nullptr;
};

// Owning handle to a node; adopts the reference a new node starts with.
template <class N>
class Ptr {
 public:
  Ptr() = default;
  explicit Ptr(N* adopted) noexcept : p_(adopted) {}
  Ptr(const Ptr& o) noexcept : p_(o.p_) {
    if (p_) p_->retain();
  }
  Ptr(Ptr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
  Ptr& operator=(Ptr o) noexcept {
    std::swap(p_, o.p_);
    return *this;
  }
  ~Ptr() {
    if (p_) p_->release();
  }
  N* get() const noexcept { return p_; }
  N* operator->() const noexcept { return p_; }
  explicit operator bool() const noexcept { return p_ != nullptr; }

 private:
  N* p_ = nullptr;
};

// ---------------------------------------------------------------------------
// Deferred values.

namespace detail {

enum class State : unsigned char { pending, running, done, failed };

template <class T>
class ValueNode : public Node {
 public:

  ~ValueNode() override {
    if (state == State::done) {
      value.~T();
    } else if (state == State::failed) {
      error.~exception_ptr();
    }
  }

  // Computes the value of a pending node; on failure stores and rethrows it.
  virtual void evaluate() {}

  State state;
  union {
    T value;
    std::exception_ptr error;
  };

 protected:
  explicit ValueNode(State s) : state(s) {}
};

template <class T>
class ReadyNode final : public ValueNode<T> {
 public:
  template <class... Args>
  explicit ReadyNode(std::in_place_t, Args&&... args) : ValueNode<T>(State::done) {
    ::new (static_cast<void*>(&this->value)) T(std::forward<Args>(args)...);
  }
};

template <class T, class F>
class ThunkNode final : public ValueNode<T> {
 public:
  explicit ThunkNode(F f) : ValueNode<T>(State::pending) { ::new (static_cast<void*>(&fn_)) F(std::move(f)); }
  ~ThunkNode() override {
    if (this->state == State::pending) fn_.~F();
  }

  void evaluate() override {
    // The closure is released as soon as the value is known, so a computed
    // value keeps nothing alive that only its computation needed.
    F f(std::move(fn_));
    fn_.~F();
    this->state = State::running;
    try {
      ::new (static_cast<void*>(&this->value)) T(f());
      this->state = State::done;
    } catch (...) {
      ::new (static_cast<void*>(&this->error)) std::exception_ptr(std::current_exception());
      this->state = State::failed;
      throw;
    }
  }

 private:
  union {
    F fn_;
  };
};

}  // namespace detail

template <class T>
class Lazy {
  using NodeT = detail::ValueNode<T>;
  using State = detail::State;

 public:
  using value_type = T;

  // An already computed value.
  Lazy(const T& v) : node_(new detail::ReadyNode<T>(std::in_place, v)) {}
  Lazy(T&& v) : node_(new detail::ReadyNode<T>(std::in_place, std::move(v))) {}

  template <class... Args>
  static Lazy ready(Args&&... args) {
    return Lazy(new detail::ReadyNode<T>(std::in_place, std::forward<Args>(args)...));
  }

  // A value computed by `f()` when first needed.
  template <class F>
  static Lazy deferred(F f) {
    return Lazy(new detail::ThunkNode<T, F>(std::move(f)));
  }

  // Computes the value if it is not yet known; rethrows a kept failure.
  const T& force() const {
    NodeT* n = node_.get();
    if (n->state == State::done) [[likely]]
      return n->value;
    return forceSlow();
  }
  const T& operator*() const { return force(); }
  const T* operator->() const { return &force(); }

  bool evaluated() const noexcept { return node_->state == State::done; }
  bool failed() const noexcept { return node_->state == State::failed; }
  // True when both handles share one deferred value.
  bool sameAs(const Lazy& o) const noexcept { return node_.get() == o.node_.get(); }

 private:
  explicit Lazy(NodeT* adopted) : node_(adopted) {}

  const T& forceSlow() const {
    NodeT* n = node_.get();
    switch (n->state) {
      case State::done:
        return n->value;
      case State::failed:
        std::rethrow_exception(n->error);
      case State::running:
        throw DependencyLoop{};
      case State::pending:
        break;
    }
    safePoint();
    Ptr<NodeT> keep = node_;  // the node stays alive while it computes
    n->evaluate();
    return n->value;
  }

  Ptr<NodeT> node_;
};

// `defer(f)`: the deferred value of `f()`.
template <class F>
auto defer(F f) {
  using T = std::decay_t<std::invoke_result_t<F&>>;
  return Lazy<T>::deferred(std::move(f));
}

// ---------------------------------------------------------------------------
// Lazy lists.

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

  static List cons(Lazy<T> head, List tail) { return List(Lazy<Cell<T>>(Cell<T>(Cons<T>{std::move(head), std::move(tail)}))); }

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

using Char = char32_t;  // one Unicode code point
using Text = List<Char>;

// ---------------------------------------------------------------------------
// Pairs and triples with deferred components.

template <class A, class B = A>
struct Pair {
  Lazy<A> first;
  Lazy<B> second;
};

template <class A, class B = A, class C = B>
struct Triple {
  Lazy<A> first;
  Lazy<B> second;
  Lazy<C> third;
};

// ---------------------------------------------------------------------------
// Building and reading lists.

// A finite list of computed values, in order.
template <class T>
List<T> fromVector(std::vector<T> values) {
  List<T> out;
  for (auto it = values.rbegin(); it != values.rend(); ++it) out = List<T>::cons(Lazy<T>(std::move(*it)), std::move(out));
  return out;
}

// A finite list of deferred values, in order.
template <class T>
List<T> fromLazies(std::vector<Lazy<T>> values) {
  List<T> out;
  for (auto it = values.rbegin(); it != values.rend(); ++it) out = List<T>::cons(std::move(*it), std::move(out));
  return out;
}

// The endless list x, f(x), f(f(x)), ...; each cell is made when first read.
template <class T, class F>
List<T> iterate(F f, T x) {
  return List<T>::deferredCell([f, x = std::move(x)]() -> Cell<T> {
    return Cons<T>{Lazy<T>(x), iterate<T>(f, f(x))};
  });
}

// Reads the list to its end, forcing every cell and every element.
template <class T>
std::vector<T> toVector(List<T> xs) {
  std::vector<T> out;
  for (;;) {
    const Cell<T>& c = xs.force();
    if (!c) return out;
    out.push_back(c->head.force());
    List<T> rest = c->tail;
    xs = std::move(rest);
  }
}

// The elements of a list as deferred values; forces cells only.
template <class T>
std::vector<Lazy<T>> cellsOf(List<T> xs) {
  std::vector<Lazy<T>> out;
  for (;;) {
    const Cell<T>& c = xs.force();
    if (!c) return out;
    out.push_back(c->head);
    List<T> rest = c->tail;
    xs = std::move(rest);
  }
}

// The number of cells of a finite list; forces cells only.
template <class T>
std::uint64_t length(List<T> xs) {
  std::uint64_t n = 0;
  for (;;) {
    const Cell<T>& c = xs.force();
    if (!c) return n;
    ++n;
    List<T> rest = c->tail;
    xs = std::move(rest);
  }
}

// Text from UTF-8 (invalid bytes are not expected here: program texts are ASCII).
Text text(std::string_view utf8);
// Forces a whole text and encodes it as UTF-8.
std::string toUtf8(Text t);
// Appends the UTF-8 encoding of one code point.
void appendUtf8(std::string& out, Char c);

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
