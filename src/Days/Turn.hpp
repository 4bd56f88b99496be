// A monkey's turn and a round of turns, as pure functions on troops.
//
// A turn computes the thrower's throws from the troop as given (`op` once per
// item, then `target` of the new level), empties the thrower and adds the
// number of its items to its count, then appends each thrown level to its
// receiver's items, the last throw first. A round gives every position its
// turn in ascending order, each on the troop the previous turn left.
// Every operation gives a new troop and leaves the one it was given as it was.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "Core/List.hpp"
#include "Days/ApplyTimes.hpp"
#include "Days/Monkey.hpp"
#include "Days/Residue.hpp"
#include "Days/TroopAccess.hpp"
#include "Days/WorkingTroop.hpp"
#include "Days/Worry.hpp"

namespace Days::Day11 {

namespace detail {

template <class W>
plix::List<ThrowOf<W>> throwsOf(plix::List<W> xs, plix::Lazy<Operation<W>> op, plix::Lazy<ReceiverTest<W>> target) {
  return plix::List<ThrowOf<W>>::deferredCell(
      [xs = std::move(xs), op = std::move(op), target = std::move(target)]() -> plix::Cell<ThrowOf<W>> {
        const plix::Cell<W>& c = xs.force();
        if (!c) return std::nullopt;
        plix::Lazy<W> w = plix::defer([op, x = c->head] { return op.force()(x.force()); });
        plix::Lazy<std::int64_t> r = plix::defer([target, w] { return target.force()(w.force()); });
        return plix::Cons<ThrowOf<W>>{ThrowOf<W>{std::move(r), std::move(w)}, throwsOf(c->tail, op, target)};
      });
}

}  // namespace detail

// The throws of a monkey, one per item in list order: w = op(x) once, then
// (target(w), w). Made cell by cell as read; `insp` is not read.
template <class W>
plix::List<ThrowOf<W>> handleItems(const MonkeyOf<W>& m) {
  return detail::throwsOf(m.items, m.op, m.target);
}

// The troop with the throw's worry level appended to its receiver's items.
// A receiver outside the troop raises "Prelude.!!: negative index" or
// "Prelude.!!: index too large"; no level is dropped silently.
template <class W>
TroopOf<W> addItem(const ThrowOf<W>& t, const TroopOf<W>& troop) {
  const std::int64_t r = t.first.force();
  std::optional<TroopOf<W>> out = replacedAt(troop, r, [&](const MonkeyOf<W>& m) {
    return MonkeyOf<W>{plix::append(m.items, plix::List<W>::cons(t.second, plix::List<W>())), m.op, m.target, m.insp};
  });
  if (!out) raiseOutside(r);
  return *std::move(out);
}

// The troop with the monkey at `i` emptied and its count raised by the number
// of items it held (wrapping). A position outside the troop changes nothing.
template <class W>
TroopOf<W> clearMonkey(std::int64_t i, const TroopOf<W>& troop) {
  std::optional<TroopOf<W>> out = replacedAt(troop, i, [](const MonkeyOf<W>& m) {
    return MonkeyOf<W>{plix::List<W>(), m.op, m.target, raisedBy(m.insp, plix::length(m.items))};
  });
  return out ? *std::move(out) : troop;
}

// The turn of the monkey at `i`: its throws are computed from the troop as
// given, the thrower is cleared, then the throws are inserted, the last one
// first. A position outside the troop raises the list failure.
template <class W>
TroopOf<W> monkeyCycle(const TroopOf<W>& troop, std::int64_t i) {
  const std::optional<MonkeyOf<W>> thrower = monkeyAt(troop, i);
  if (!thrower) raiseOutside(i);
  std::vector<plix::Lazy<ThrowOf<W>>> throws = plix::cellsOf(handleItems(*thrower));
  for (const auto& t : throws) (void)t.force().first.force();  // op and target in item order
  TroopOf<W> out = clearMonkey(i, troop);
  for (auto it = throws.rbegin(); it != throws.rend(); ++it) out = addItem(it->force(), out);
  return out;
}

// One round: every position 0 .. n-1 takes its turn, in ascending order, each
// on the troop the previous turn left. Runs on a private working copy; the
// troop given back is the one the turns give.
struct MonkeyRound {
  template <class W>
  TroopOf<W> operator()(const TroopOf<W>& troop) const;
  // `count` rounds in one working copy, with a safe point before each.
  template <class W>
  TroopOf<W> repeated(std::int64_t count, const TroopOf<W>& troop) const;
};

// Defined out of the class, so that they are not inline and the instances
// compiled once (below) serve every unit.
template <class W>
TroopOf<W> MonkeyRound::operator()(const TroopOf<W>& troop) const {
  return repeated(1, troop);
}

template <class W>
TroopOf<W> MonkeyRound::repeated(std::int64_t count, const TroopOf<W>& troop) const {
  WorkingTroop<W> work(troop);
  if (work.size() == 0) return troop;
  for (std::int64_t n = 0; n < count; ++n) {
    plix::safePoint();
    work.round();
  }
  return work.troop();
}

inline constexpr MonkeyRound monkeyRound{};

// `monkeyRound` applied `n` times.
inline ApplyTimes<MonkeyRound> runRounds(std::int64_t n) { return applyTimes(n, monkeyRound); }

// The simulation is compiled once for each worry representation.
#define PLIX_DAY11_TURN_INSTANCES(EXTERN, W)                                      \
  EXTERN template plix::List<ThrowOf<W>> handleItems<W>(const MonkeyOf<W>&);      \
  EXTERN template TroopOf<W> addItem<W>(const ThrowOf<W>&, const TroopOf<W>&);    \
  EXTERN template TroopOf<W> clearMonkey<W>(std::int64_t, const TroopOf<W>&);     \
  EXTERN template TroopOf<W> monkeyCycle<W>(const TroopOf<W>&, std::int64_t);     \
  EXTERN template TroopOf<W> MonkeyRound::operator()<W>(const TroopOf<W>&) const; \
  EXTERN template TroopOf<W> MonkeyRound::repeated<W>(std::int64_t, const TroopOf<W>&) const;
PLIX_DAY11_TURN_INSTANCES(extern, Worry)
PLIX_DAY11_TURN_INSTANCES(extern, Residue)

}  // namespace Days::Day11
