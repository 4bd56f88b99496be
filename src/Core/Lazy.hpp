// Deferred values.
//
// A `Lazy<T>` is computed at most once, on first use, and then kept; copies
// share it. A failure thrown while computing it is kept and thrown again at
// every later use. A value that needs itself while it is being computed
// raises `DependencyLoop` instead of hanging. Every computation begins with a
// safe point, where a requested interruption is taken. A computed value
// converts to a `Lazy<T>` implicitly.
#pragma once

#include <exception>
#include <new>
#include <type_traits>
#include <utility>

#include "Core/Interrupt.hpp"
#include "Core/Node.hpp"

namespace plix {

// Thrown when a deferred value is needed while it is itself being computed.
struct DependencyLoop : std::exception {
  const char* what() const noexcept override { return "<<loop>>"; }
};

namespace detail {

enum class State : unsigned char { pending, running, done, failed };

// `value` is alive exactly in state done, `error` exactly in state failed.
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

  State state = State::pending;
  union {
    T value;
    std::exception_ptr error;
  };

 protected:
  ValueNode() {}
};

template <class T>
class ReadyNode final : public ValueNode<T> {
 public:
  // Marked done only once the value exists: when its constructor throws, the
  // node holds nothing to destroy.
  template <class... Args>
  explicit ReadyNode(std::in_place_t, Args&&... args) {
    ::new (static_cast<void*>(&this->value)) T(std::forward<Args>(args)...);
    this->state = State::done;
  }
};

template <class T, class F>
class ThunkNode final : public ValueNode<T> {
 public:
  explicit ThunkNode(F f) { ::new (static_cast<void*>(&fn_)) F(std::move(f)); }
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
    F fn_;  // alive exactly in state pending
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
      case State::done: return n->value;
      case State::failed: std::rethrow_exception(n->error);
      case State::running: throw DependencyLoop{};
      case State::pending: break;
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

}  // namespace plix
