// The troop held as flat, mutable arrays for the turns of one or more rounds.
//
// A working copy is private to one call: it is read from a troop and given
// back as a new troop, so the rounds stay pure functions of troops. Its turns
// are the turns of single insertions (`monkeyCycle`): the thrower's levels are
// handled in list order, the thrower is emptied and counted before its throws
// go out (a level it throws to itself waits for its next turn), each receiver
// gets its levels in reverse item order, and a receiver outside the troop
// raises. A monkey's own items are read at its first turn.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

#include "Core/List.hpp"
#include "Days/Monkey.hpp"
#include "Days/Residue.hpp"
#include "Days/TroopAccess.hpp"
#include "Days/Worry.hpp"

namespace Days::Day11 {

template <class W>
class WorkingTroop {
 public:
  explicit WorkingTroop(const TroopOf<W>& troop) {
    for (const plix::Cons<MonkeyOf<W>>& c : plix::cells(troop))
      monkeys_.push_back(Working{c.head.force(), {}, false, 0});
  }

  std::size_t size() const { return monkeys_.size(); }

  void round() {
    for (std::size_t i = 0; i < monkeys_.size(); ++i) turn(i);
  }

  TroopOf<W> troop() const {
    std::vector<MonkeyOf<W>> out;
    out.reserve(monkeys_.size());
    for (const Working& m : monkeys_) {
      plix::List<W> received = plix::fromVector(m.items.values());
      plix::List<W> xs = m.loaded               ? std::move(received)
                         : m.items.count() == 0 ? m.record.items
                                                : plix::append(m.record.items, std::move(received));
      out.push_back(MonkeyOf<W>{std::move(xs), m.record.op, m.record.target, raisedBy(m.record.insp, m.handled)});
    }
    return plix::fromVector(std::move(out));
  }

 private:
  // A monkey's levels: `count` of them at the front of `slots`, the slots
  // after them spare room.
  class Items {
   public:
    std::size_t count() const { return count_; }
    W* begin() { return slots_.data(); }
    W* end() { return slots_.data() + count_; }
    std::vector<W> values() const { return {slots_.begin(), slots_.begin() + static_cast<std::ptrdiff_t>(count_)}; }

    // Room for `more` levels after the ones held.
    void reserve(std::size_t more) {
      if (slots_.size() - count_ < more) [[unlikely]]
        grow(more);
    }
    void push(W w) {
      reserve(1);
      *end() = std::move(w);
      ++count_;
    }
    // The levels written from end() up to `last` are held now.
    void grownTo(const W* last) { count_ = static_cast<std::size_t>(last - slots_.data()); }
    void clear() { count_ = 0; }
    void swap(Items& o) noexcept {
      slots_.swap(o.slots_);
      std::swap(count_, o.count_);
    }

   private:
    [[gnu::noinline]] void grow(std::size_t more) { slots_.resize(std::max(count_ + more, 2 * slots_.size())); }

    std::vector<W> slots_;
    std::size_t count_ = 0;
  };

  struct Working {
    MonkeyOf<W> record;  // op, target and the starting insp and items
    Items items;         // all items once loaded; before that, those received
    bool loaded = false;
    std::uint64_t handled = 0;
  };

  // A form of the starting troop: pure, so the order of its calls is not seen.
  template <class F>
  static constexpr bool inlineForm =
      !std::is_same_v<F, typename Operation<W>::Function> && !std::is_same_v<F, typename ReceiverTest<W>::Function>;

  static void load(Working& m) {
    Items all;
    for (const plix::Cons<W>& c : plix::cells(m.record.items)) all.push(c.head.force());
    for (W* x = m.items.begin(); x != m.items.end(); ++x) all.push(std::move(*x));
    m.items.swap(all);
    m.loaded = true;
  }

  Items& receiver(std::int64_t position) { return monkeys_[indexIn(position, monkeys_.size())].items; }

  // The receiver at `position`, or none outside the troop.
  Items* receiverOrNone(std::int64_t position) {
    if (!isInside(position, monkeys_.size())) return nullptr;
    return &monkeys_[static_cast<std::size_t>(position)].items;
  }

  void turn(std::size_t i) {
    Working& m = monkeys_[i];
    if (!m.loaded) load(m);
    if (m.items.count() == 0) return;
    const Operation<W>& op = m.record.op.force();
    const ReceiverTest<W>& target = m.record.target.force();
    handling_.clear();
    handling_.swap(m.items);
    m.handled += handling_.count();
    op.visit([&](const auto& f) { target.visit([&](const auto& t) { throwAll(f, t); }); });
  }

  template <class F, class T>
  void throwAll(const F& f, const T& t) {
    if constexpr (inlineForm<F> && std::is_same_v<T, DivisibleBy<W>>) {
      Items* yes = receiverOrNone(t.ifDivisible);
      Items* no = receiverOrNone(t.ifNotDivisible);
      if (yes != nullptr && no != nullptr && yes != no) {
        throwToTwo(f, t, *yes, *no);
        return;
      }
    }
    if constexpr (inlineForm<F> && inlineForm<T>) {
      // Pure forms: handled last item first, each level goes straight to its
      // receiver, which so gets its levels in reverse item order.
      for (W* x = handling_.end(); x != handling_.begin();) {
        W w = f(*--x);
        receiver(t(w)).push(std::move(w));
      }
    } else {
      // Any function: its calls run in item order, then the throws go out,
      // the last one first.
      throws_.clear();
      for (W* x = handling_.begin(); x != handling_.end(); ++x) {
        W w = f(*x);
        const std::int64_t r = t(w);
        throws_.emplace_back(r, std::move(w));
      }
      for (auto it = throws_.rbegin(); it != throws_.rend(); ++it) receiver(it->first).push(std::move(it->second));
    }
  }

  // The rounds' inner loop: pure forms, two distinct receivers in the troop.
  // Room is made first, so the levels are written through two pointers; the
  // operation, the test and the bounds are copied, so that those writes
  // cannot be taken to change them and they stay in registers.
  template <class F>
  void throwToTwo(const F& f, const DivisibleBy<W>& t, Items& yes, Items& no) {
    yes.reserve(handling_.count());
    no.reserve(handling_.count());
    W* toYes = yes.end();
    W* toNo = no.end();
    const F op = f;
    const auto divides = t.divides;
    W* const first = handling_.begin();
    for (W* x = handling_.end(); x != first;) {
      W w = op(*--x);
      if (divides(w)) {
        *toYes++ = std::move(w);
      } else {
        *toNo++ = std::move(w);
      }
    }
    yes.grownTo(toYes);
    no.grownTo(toNo);
  }

  std::vector<Working> monkeys_;
  Items handling_;
  std::vector<std::pair<std::int64_t, W>> throws_;
};

extern template class WorkingTroop<Worry>;
extern template class WorkingTroop<Residue>;

}  // namespace Days::Day11
