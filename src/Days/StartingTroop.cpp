/*
 * Multiplies a table's divisors into one modulus, and builds the exact starting troop once, on the
 * first call.
 */
#include "Days/StartingTroop.hpp"

namespace Days::Day11 {

std::uint64_t divisorProduct(std::span<const MonkeyRow> table) {
  std::uint64_t m = 1;
  for (const MonkeyRow& row : table) m *= static_cast<std::uint64_t>(row.divisor);
  return m;
}

const Troop& initialMonkeys() {
  static const Troop troop = troopFromTable(startingTable, ExactArithmetic{});
  return troop;
}

}  // namespace Days::Day11
