// The simulation's answers and the program's entry action.
//
// Each answer is the product (wrapping) of the two largest inspection counts
// after a number of rounds from the starting troop, as decimal text. The two
// answer texts are constants, computed on first use and then kept.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

#include "Core/List.hpp"
#include "Core/Text.hpp"
#include "Core/Wrapping.hpp"
#include "Days/Monkey.hpp"
#include "PlixUtil/Selectors.hpp"

namespace Days::Day11 {

// The product (wrapping) of the two largest inspection counts of a troop:
// the counts sorted ascending, reversed, and the first two taken by `first2`.
template <class W>
std::int64_t monkeyBusiness(const TroopOf<W>& troop) {
  std::vector<std::int64_t> counts;
  for (const plix::Cons<MonkeyOf<W>>& c : plix::cells(troop)) counts.push_back(insp(c.head));
  std::sort(counts.begin(), counts.end());
  std::reverse(counts.begin(), counts.end());
  const plix::Pair<std::int64_t> top = PlixUtil::first2(plix::fromVector(std::move(counts)));
  return plix::wrappingMultiply(top.first.force(), top.second.force());
}

inline constexpr std::string_view inputPath = "data/day10.txt";

// The 20-round answer; `input` is never read.
plix::Text solve(plix::Lazy<plix::Text> input);
// The 10,000-round answer (computed on residues); `input` is never read.
plix::Text solveB(plix::Lazy<plix::Text> input);
// Open `inputPath` (its content stays unread), then write the answer line.
void runA();
void runB();

}  // namespace Days::Day11
