// A plain loop over flat arrays doing the rounds of a troop table on residues
// modulo the product of its divisors: the yardstick the benchmark measures
// the simulation against, and an independent check of its counts.
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "Days/StartingTroop.hpp"

namespace flat {

inline std::vector<std::int64_t> counts(std::span<const Days::Day11::MonkeyRow> table, std::int64_t rounds) {
  using Days::Day11::OpKind;
  const std::size_t n = table.size();
  std::uint64_t m = 1;
  for (const auto& s : table) m *= static_cast<std::uint64_t>(s.divisor);
  std::vector<std::vector<std::uint64_t>> items(n);
  for (std::size_t i = 0; i < n; ++i)
    for (std::int64_t x : table[i].items.levels()) items[i].push_back(static_cast<std::uint64_t>(x) % m);
  std::vector<std::int64_t> handled(n, 0);
  std::vector<std::uint64_t> mine;
  for (std::int64_t r = 0; r < rounds; ++r) {
    for (std::size_t i = 0; i < n; ++i) {
      const auto& s = table[i];
      const auto k = static_cast<std::uint64_t>(s.constant);
      const auto d = static_cast<std::uint64_t>(s.divisor);
      mine.swap(items[i]);
      handled[i] += static_cast<std::int64_t>(mine.size());
      for (std::uint64_t x : mine) {
        const std::uint64_t w = s.kind == OpKind::add        ? (x + k) % m
                                : s.kind == OpKind::multiply ? x * k % m
                                                             : x * x % m;
        items[static_cast<std::size_t>(w % d == 0 ? s.ifDivisible : s.ifNotDivisible)].push_back(w);
      }
      mine.clear();
    }
  }
  return handled;
}

inline std::int64_t business(std::vector<std::int64_t> counts) {
  std::sort(counts.begin(), counts.end(), [](std::int64_t a, std::int64_t b) { return a > b; });
  return static_cast<std::int64_t>(static_cast<std::uint64_t>(counts[0]) * static_cast<std::uint64_t>(counts[1]));
}

}  // namespace flat
