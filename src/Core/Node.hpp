// Reference-counted nodes, the storage of every deferred value and list cell.
//
// A node starts with one reference, which the `Ptr` that is given it adopts.
// Nodes are owned by one thread. Destruction never recurses: a node whose
// last reference goes away is put on a per-thread queue that the outermost
// release drains, so dropping a list of millions of cells or a chain of
// millions of nested steps runs in a loop on any stack.
#pragma once

#include <cstddef>
#include <utility>

namespace plix {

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

}  // namespace plix
