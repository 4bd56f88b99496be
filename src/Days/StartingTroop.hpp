// The starting troop: a constant table of rows, from which troops over any
// worry representation are built, and the exact starting troop.
//
// The table is constant-initialised, so it exists before any code runs; the
// exact troop is built from it on first use and never changes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <stdexcept>
#include <vector>

#include "Days/Arithmetic.hpp"
#include "Days/Monkey.hpp"

namespace Days::Day11 {

// A row's starting worry levels, head first: at most `capacity` of them.
class StartingItems {
 public:
  static constexpr std::size_t capacity = 8;

  constexpr StartingItems(std::initializer_list<std::int64_t> levels) {
    if (levels.size() > capacity) throw std::length_error("a table row holds at most 8 starting items");
    for (std::int64_t x : levels) levels_[count_++] = x;
  }
  constexpr std::span<const std::int64_t> levels() const { return {levels_.data(), count_}; }

 private:
  std::array<std::int64_t, capacity> levels_{};
  std::size_t count_ = 0;
};

struct MonkeyRow {
  StartingItems items;
  OpKind kind;
  std::int64_t constant;  // the k of x + k or x * k; unused for the square
  std::int64_t divisor;   // positive
  std::int64_t ifDivisible;
  std::int64_t ifNotDivisible;
};

inline constexpr std::array<MonkeyRow, 8> startingTable = {{
    {{54, 53}, OpKind::multiply, 3, 2, 2, 6},
    {{95, 88, 75, 81, 91, 67, 65, 84}, OpKind::multiply, 11, 7, 3, 4},
    {{76, 81, 50, 93, 96, 81, 83}, OpKind::add, 6, 3, 5, 1},
    {{83, 85, 85, 63}, OpKind::add, 4, 11, 7, 4},
    {{85, 52, 64}, OpKind::add, 8, 17, 0, 7},
    {{57}, OpKind::add, 2, 5, 1, 3},
    {{60, 95, 76, 66, 91}, OpKind::square, 0, 13, 2, 5},
    {{65, 84, 76, 72, 79, 65}, OpKind::add, 5, 19, 6, 0},
}};

// The product of the table's divisors: residues modulo it keep every
// receiver test of the table.
std::uint64_t divisorProduct(std::span<const MonkeyRow> table);

// The troop of `table` over the worry representation of `arith`; every
// count is 0. The arithmetic rejects a divisor it cannot test.
template <class Arith>
auto troopFromTable(std::span<const MonkeyRow> table, const Arith& arith) {
  using W = decltype(arith.lift(0));
  static_assert(WorryArithmetic<Arith, W>);
  std::vector<MonkeyOf<W>> troop;
  for (const MonkeyRow& row : table) {
    std::vector<W> levels;
    for (std::int64_t x : row.items.levels()) levels.push_back(arith.lift(x));
    Operation<W> op = Operation<W>::of(row.kind, arith.lift(row.constant), arith);
    ReceiverTest<W> target = ReceiverTest<W>::divisibility(arith, row.divisor, row.ifDivisible, row.ifNotDivisible);
    troop.push_back(
        MonkeyOf<W>{plix::fromVector(std::move(levels)), std::move(op), std::move(target), std::int64_t{0}});
  }
  return plix::fromVector(std::move(troop));
}

// The starting troop of eight monkeys on exact worry levels.
const Troop& initialMonkeys();

}  // namespace Days::Day11
