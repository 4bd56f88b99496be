#include "Days/Answers.hpp"

#include <string>

#include "Days/Residue.hpp"
#include "Days/StartingTroop.hpp"
#include "Days/Turn.hpp"
#include "Platform/Platform.hpp"

namespace Days::Day11 {

namespace {

plix::Text answerText(std::int64_t product) { return plix::text(std::to_string(product)); }

const plix::Text& twentyRoundAnswer() {
  static const ApplyTimes<MonkeyRound> twentyRounds = applyTimes(20, monkeyRound);
  static const plix::Text answer =
      plix::Text::deferred([] { return answerText(monkeyBusiness(twentyRounds(initialMonkeys()))); });
  return answer;
}

// Residues modulo the product of the divisors pick exactly the receivers the
// exact levels pick: every operation is a sum or a product, and every
// receiver test is divisibility by one of those divisors.
const plix::Text& tenThousandRoundAnswer() {
  static const ApplyTimes<MonkeyRound> tenThousandRounds = applyTimes(10'000, monkeyRound);
  static const plix::Text answer = plix::Text::deferred([] {
    const auto residues = troopFromTable(startingTable, ResidueArithmetic(divisorProduct(startingTable)));
    return answerText(monkeyBusiness(tenThousandRounds(residues)));
  });
  return answer;
}

void runWith(const plix::Text& answer) {
  // Opened only to fail early when it cannot be; closed again unread.
  (void)plix::platform::openForReading(std::string(inputPath));
  plix::platform::writeStdout(plix::toUtf8(answer) + "\n");
}

}  // namespace

plix::Text solve(plix::Lazy<plix::Text>) { return twentyRoundAnswer(); }
plix::Text solveB(plix::Lazy<plix::Text>) { return tenThousandRoundAnswer(); }

void runA() { runWith(solve(plix::Text())); }
void runB() { runWith(solveB(plix::Text())); }

}  // namespace Days::Day11
