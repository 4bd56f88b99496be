/*
 * Computes the two answers of the monkey simulation and renders monkeys as text. Both answers
 * start from the same table: twenty rounds on exact levels, ten thousand on residues modulo the
 * product of the divisors. Each answer is a deferred text in a function-local static, so asking
 * for it starts no rounds; they run once the printing step reads the characters. The text
 * functions build their lists cell by cell in the same deferred manner.
 */
#include "Days/Day11.hpp"

#include <string>

#include "Platform.hpp"

namespace Days::Day11 {

const std::vector<MonkeyRow> startingTable = {
    {{54, 53}, OpKind::multiply, 3, 2, 2, 6},
    {{95, 88, 75, 81, 91, 67, 65, 84}, OpKind::multiply, 11, 7, 3, 4},
    {{76, 81, 50, 93, 96, 81, 83}, OpKind::add, 6, 3, 5, 1},
    {{83, 85, 85, 63}, OpKind::add, 4, 11, 7, 4},
    {{85, 52, 64}, OpKind::add, 8, 17, 0, 7},
    {{57}, OpKind::add, 2, 5, 1, 3},
    {{60, 95, 76, 66, 91}, OpKind::square, 0, 13, 2, 5},
    {{65, 84, 76, 72, 79, 65}, OpKind::add, 5, 19, 6, 0},
};

// Defined after the table, in the same unit, so the table is built first.
const Troop initialMonkeys = troopFromTable(startingTable, ExactArithmetic{});

// An empty table gives 1. The table above gives 2 * 7 * 3 * 11 * 17 * 5 * 13 * 19 = 9699690,
// within the 2^32 that ResidueArithmetic accepts; a changed table must stay within it too.
std::uint64_t divisorProduct(const std::vector<MonkeyRow>& table) {
  std::uint64_t m = 1;
  for (const MonkeyRow& row : table) m *= static_cast<std::uint64_t>(row.divisor);
  return m;
}

void detail::raiseNegativeCount(std::int64_t count) {
  plix::raise(plix::ErrorCall{"applyTimes: negative count " + std::to_string(count), {}});
}

// ---------------------------------------------------------------------------
// Answers.

namespace {

plix::Text answerText(std::int64_t product) { return plix::text(std::to_string(product)); }

const plix::Text& twentyRoundAnswer() {
  static const ApplyTimes<MonkeyRound> twentyRounds = applyTimes(20, monkeyRound);
  // The lambda needs no captures, since the round driver and the troop both have static storage.
  static const plix::Text answer = plix::Text::deferred([] { return answerText(monkeyBusiness(twentyRounds(initialMonkeys))); });
  return answer;
}

const plix::Text& tenThousandRoundAnswer() {
  static const ApplyTimes<MonkeyRound> tenThousandRounds = applyTimes(10'000, monkeyRound);
  static const plix::Text answer = plix::Text::deferred([] {
    // Each divisor divides the modulus, so residues pass or fail every receiver test as the exact
    // levels would, while the numbers stay bounded however many rounds run.
    const auto residues = troopFromTable(startingTable, ResidueArithmetic(divisorProduct(startingTable)));
    return answerText(monkeyBusiness(tenThousandRounds(residues)));
  });
  return answer;
}

void runWith(const plix::Text& answer) {
  // Opened only to fail early when it cannot be; closed again unread.
  (void)plix::platform::openForReading(std::string(inputPath));
  // Conversion reads the whole text, so rounds not yet run happen here, after the input was
  // opened.
  plix::platform::writeStdout(plix::toUtf8(answer) + "\n");
}

}  // namespace

// The input argument is ignored and never forced; the levels come from the table.
plix::Text solve(plix::Lazy<plix::Text>) { return twentyRoundAnswer(); }
plix::Text solveB(plix::Lazy<plix::Text>) { return tenThousandRoundAnswer(); }

void runA() { runWith(solve(plix::Text())); }
void runB() { runWith(solveB(plix::Text())); }

// ---------------------------------------------------------------------------
// Text form.

namespace {

// The characters of `s` in front of `rest`.
plix::Text prepend(const std::string& s, plix::Text rest) {
  // Cons adds at the front, so the characters go in backwards: for "54", first '4', then '5'. An
  // empty string returns `rest` as it is.
  for (auto it = s.rbegin(); it != s.rend(); ++it) rest = plix::Text::cons(static_cast<plix::Char>(*it), std::move(rest));
  return rest;
}

template <class T>
using ElementText = plix::Text (*)(plix::Lazy<T> element, plix::Text rest);

// "[" elements separated by "," "]" then `rest`, each cell of `xs` read when
// the text reaches it. `open` is set for the first cell.
template <class T>
plix::Text listText(plix::List<T> xs, bool open, ElementText<T> element, plix::Text rest) {
  // Each call emits one list cell's leading character, so [54,53] comes from three calls: "[54",
  // ",53" and "]".
  return plix::Text::deferredCell([xs = std::move(xs), open, element, rest = std::move(rest)]() -> plix::Cell<plix::Char> {
    const plix::Cell<T>& c = xs.force();
    if (!c) return prepend(open ? "[]" : "]", rest).force();
    // Deferred so that reading the bracket or comma does not force the element behind it.
    plix::Text after = plix::Text::deferred([x = c->head, tail = c->tail, element, rest] {
      return element(x, listText(tail, false, element, rest));
    });
    return plix::Cons<plix::Char>{plix::Char(open ? '[' : ','), std::move(after)};
  });
}

plix::Text worryText(plix::Lazy<Worry> x, plix::Text rest) { return prepend(x.force().decimal(), std::move(rest)); }

plix::Text listedMonkeyText(plix::Lazy<Monkey> m, plix::Text rest) { return monkeyTextBefore(0, std::move(m), std::move(rest)); }

}  // namespace

plix::Text monkeyText(plix::Lazy<Monkey> m) { return monkeyTextBefore(0, std::move(m), plix::Text()); }

plix::Text monkeyTextBefore(plix::Lazy<std::int64_t>, plix::Lazy<Monkey> m, plix::Text rest) {
  return plix::Text::deferredCell([m = std::move(m), rest = std::move(rest)]() -> plix::Cell<plix::Char> {
    const Monkey& monkey = m.force();
    // The count stays behind its own deferral, so the text can be read up to and including "@"
    // without forcing `insp`.
    plix::Text count = plix::Text::deferred([insp = monkey.insp, rest] { return prepend(std::to_string(insp.force()), rest); });
    return listText<Worry>(monkey.items, true, worryText, prepend("@", std::move(count))).force();
  });
}

plix::Text monkeyListText(plix::List<Monkey> monkeys, plix::Text rest) {
  return listText<Monkey>(std::move(monkeys), true, listedMonkeyText, std::move(rest));
}

}  // namespace Days::Day11
