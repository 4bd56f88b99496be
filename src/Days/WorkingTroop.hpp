// The troop held as flat, mutable arrays for the turns of one or more rounds.
//
// A working copy is private to one call: it is read from a troop and given
// back as a new troop, so the rounds stay pure functions of troops. Its turns
// are the turns of single insertions (`monkeyCycle`): the thrower's levels are
// handled in list order, the thrower is emptied and counted before its throws
// go out (a level it throws to itself waits for its next turn), each receiver
// gets its levels in reverse item order, and a receiver outside the troop
// raises.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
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
    for (const plix::Cons<MonkeyOf<W>>& c : plix::cells(troop)) monkeys_.push_back(Working{c.head.force(), {}, false, 0});
  }

  std::size_t size() const { return monkeys_.size(); }

  void round() {
    for (std::size_t i = 0; i < monkeys_.size(); ++i) turn(i);
  }

  TroopOf<W> troop() const {
    std::vector<MonkeyOf<W>> out;
    out.reserve(monkeys_.size());
    for (const Working& m : monkeys_) {
      plix::List<W> xs = m.loaded            ? plix::fromVector(m.items)
                         : m.items.empty()   ? m.record.items
                                             : plix::append(m.record.items, plix::fromVector(m.items));
      out.push_back(MonkeyOf<W>{std::move(xs), m.record.op, m.record.target, raisedBy(m.record.insp, m.handled)});
    }
    return plix::fromVector(std::move(out));
  }

 private:
  struct Working {
    MonkeyOf<W> record;    // op, target and the starting insp and items
    std::vector<W> items;  // all items once loaded; before that, those received
    bool loaded = false;
    std::uint64_t handled = 0;
  };

  // A form of the starting troop: pure, so the order of its calls is not seen.
  template <class F>
  static constexpr bool inlineForm = !std::is_same_v<F, typename Operation<W>::Function> &&
                                     !std::is_same_v<F, typename ReceiverTest<W>::Function>;

  // The record's own items are read at the monkey's first turn.
  static void load(Working& m) {
    std::vector<W> all = plix::toVector(m.record.items);
    all.insert(all.end(), m.items.begin(), m.items.end());
    m.items = std::move(all);
    m.loaded = true;
  }

  std::vector<W>& receiver(std::int64_t position) { return monkeys_[indexIn(position, monkeys_.size())].items; }

  void turn(std::size_t i) {
    Working& m = monkeys_[i];
    if (!m.loaded) load(m);
    if (m.items.empty()) return;
    const Operation<W>& op = m.record.op.force();
    const ReceiverTest<W>& target = m.record.target.force();
    handling_.clear();
    std::swap(handling_, m.items);
    m.handled += handling_.size();
    op.visit([&](const auto& f) { target.visit([&](const auto& t) { throwAll(f, t); }); });
  }

  template <class F, class T>
  void throwAll(const F& f, const T& t) {
    if constexpr (inlineForm<F> && inlineForm<T>) {
      // Pure forms: handled last item first, each level goes straight to its
      // receiver, which so gets its levels in reverse item order.
      for (auto x = handling_.rbegin(); x != handling_.rend(); ++x) {
        W w = f(*x);
        receiver(t(w)).push_back(std::move(w));
      }
    } else {
      // Any function: its calls run in item order, then the throws go out,
      // the last one first.
      throws_.clear();
      for (const W& x : handling_) {
        W w = f(x);
        const std::int64_t r = t(w);
        throws_.emplace_back(r, std::move(w));
      }
      for (auto it = throws_.rbegin(); it != throws_.rend(); ++it) receiver(it->first).push_back(std::move(it->second));
    }
  }

  std::vector<Working> monkeys_;
  std::vector<W> handling_;
  std::vector<std::pair<std::int64_t, W>> throws_;
};

extern template class WorkingTroop<Worry>;
extern template class WorkingTroop<Residue>;

}  // namespace Days::Day11
