// Scenarios of the simulation's answers, run under the top-level run.
#include <cstdio>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "Core/Interrupt.hpp"
#include "Days/Day11.hpp"
#include "Platform/Platform.hpp"
#include "Scenarios.hpp"

using namespace Days::Day11;

SCENARIO("day11-runA") { runA(); }

// Each run opens the input file anew.
SCENARIO("day11-runA-twice-file-gone") {
  runA();
  std::remove(std::string(inputPath).c_str());
  runA();
}

// An interruption during rounds without end is taken at the next round: the
// op requests it in the fifth round.
SCENARIO("day11-interrupt-rounds") {
  auto troop = troopFromTable(startingTable, ResidueArithmetic(divisorProduct(startingTable)));
  std::vector<MonkeyOf<Residue>> ms;
  for (const auto& lm : plix::cellsOf(troop)) ms.push_back(lm.force());
  const Operation<Residue> inner = ms[0].op.force();
  ms[0].op = Operation<Residue>([inner, calls = std::make_shared<int>(0)](const Residue& x) {
    if (++*calls == 10) plix::requestInterrupt();
    return inner(x);
  });
  const auto after = runRounds(std::numeric_limits<std::int64_t>::max())(plix::fromVector(ms));
  plix::platform::writeStdout("finished " + std::to_string(monkeyBusiness(after)) + "\n");
}
