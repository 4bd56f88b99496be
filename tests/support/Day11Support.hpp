// Helpers of the simulation's tests: troops built by hand, and what a troop
// holds read back as plain values.
#pragma once

#include <gmpxx.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "Days/Day11.hpp"

namespace day11test {

using namespace Days::Day11;

inline constexpr std::int64_t maxInt = std::numeric_limits<std::int64_t>::max();
inline constexpr std::int64_t minInt = std::numeric_limits<std::int64_t>::min();

// Shifts an mpz_class, so n may exceed 63: pow2(64) is 18446744073709551616.
inline Worry pow2(unsigned n) {
  mpz_class v = 1;
  v <<= n;
  return Worry(v);
}

inline std::vector<Worry> levels(std::vector<std::int64_t> xs) { return {xs.begin(), xs.end()}; }

// Forces each deferred monkey in troop order, so a failure inside one surfaces here.
template <class W>
std::vector<MonkeyOf<W>> monkeys(const TroopOf<W>& troop) {
  std::vector<MonkeyOf<W>> out;
  for (const auto& m : plix::cellsOf(troop)) out.push_back(m.force());
  return out;
}

template <class W>
std::vector<std::int64_t> counts(const TroopOf<W>& troop) {
  std::vector<std::int64_t> out;
  for (const auto& m : monkeys(troop)) out.push_back(insp(m));
  return out;
}

template <class W>
std::vector<std::vector<W>> holdings(const TroopOf<W>& troop) {
  std::vector<std::vector<W>> out;
  for (const auto& m : monkeys(troop)) out.push_back(plix::toVector(m.items));
  return out;
}

// The troop is built once, on the first call, and the reference stays valid between tests. The
// index is not checked: i must lie from 0 up to the number of monkeys less one, and a negative i
// would wrap to a huge index.
inline const Monkey& startingMonkey(std::int64_t i) {
  static const std::vector<Monkey> all = monkeys(initialMonkeys());
  return all[static_cast<std::size_t>(i)];
}

// A monkey that adds 1 and sends everything to `receiver`.
inline Monkey sender(std::vector<std::int64_t> xs, std::int64_t receiver, std::int64_t count = 0) {
  // The receiver is captured by value, so the monkey may outlive this call.
  return Monkey{plix::fromVector(levels(std::move(xs))), Operation<Worry>([](const Worry& x) { return x + Worry(1); }),
                ReceiverTest<Worry>([receiver](const Worry&) { return receiver; }), count};
}

inline Troop troopOf(std::vector<Monkey> ms) { return plix::fromVector(std::move(ms)); }

// One count per monkey, in troop order. The two largest, 279 and 272, multiply to 75888, the
// answer expected of the day11-runA scenario.
inline const std::vector<std::int64_t> countsAfter20 = {234, 35, 141, 250, 252, 279, 154, 272};

}  // namespace day11test
