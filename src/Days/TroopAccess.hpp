// Reaching the monkey at a position of a troop, and the rules for a position
// outside it.
//
// Positions count from 0. A position outside the troop (negative, or not less
// than the number of monkeys) matches no monkey; where a monkey must be
// found there, it raises the list failure of an index outside a list.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "Core/List.hpp"
#include "Core/Wrapping.hpp"
#include "Days/Monkey.hpp"
#include "Failure/Failure.hpp"

namespace Days::Day11 {

// "Prelude.!!: negative index" or "Prelude.!!: index too large".
[[noreturn]] inline void raiseOutside(std::int64_t position) {
  plix::raiseList(position < 0 ? plix::ListError::negativeIndex : plix::ListError::indexTooLarge);
}

// Whether `position` is one of `size` monkeys'.
inline bool isInside(std::int64_t position, std::size_t size) {
  return position >= 0 && static_cast<std::uint64_t>(position) < size;
}

// `position` as an index into `size` monkeys; raises outside them.
inline std::size_t indexIn(std::int64_t position, std::size_t size) {
  if (!isInside(position, size)) raiseOutside(position);
  return static_cast<std::size_t>(position);
}

// The monkey at `position`, if there is one.
template <class W>
std::optional<MonkeyOf<W>> monkeyAt(TroopOf<W> troop, std::int64_t position) {
  if (position < 0) return std::nullopt;
  std::int64_t i = 0;
  for (const plix::Cons<MonkeyOf<W>>& c : plix::cells(std::move(troop))) {
    if (i++ == position) return c.head.force();
  }
  return std::nullopt;
}

// The troop with the monkey at `position` replaced by `change(monkey)`;
// the cells after it are shared. Nothing when no monkey is there.
template <class W, class Change>
std::optional<TroopOf<W>> replacedAt(const TroopOf<W>& troop, std::int64_t position, Change change) {
  if (position < 0) return std::nullopt;
  std::vector<plix::Lazy<MonkeyOf<W>>> before;
  for (const plix::Cons<MonkeyOf<W>>& c : plix::cells(troop)) {
    if (static_cast<std::int64_t>(before.size()) == position) {
      TroopOf<W> out = TroopOf<W>::cons(change(c.head.force()), c.tail);
      for (auto it = before.rbegin(); it != before.rend(); ++it) out = TroopOf<W>::cons(*it, std::move(out));
      return out;
    }
    before.push_back(c.head);
  }
  return std::nullopt;
}

// An inspection count raised by `n` (wrapping), still deferred if it was.
inline plix::Lazy<std::int64_t> raisedBy(const plix::Lazy<std::int64_t>& insp, std::uint64_t n) {
  const auto add = [n](std::int64_t count) { return plix::wrappingAdd(count, static_cast<std::int64_t>(n)); };
  if (n == 0) return insp;
  if (insp.evaluated()) return add(insp.force());
  return plix::defer([insp, add] { return add(insp.force()); });
}

}  // namespace Days::Day11
