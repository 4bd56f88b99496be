/*
 * Renders monkeys and lists of monkeys as lazily produced text. Every function takes the text that
 * follows it and puts its own characters in front, so no finished pieces are joined afterwards. A
 * list of monkeys uses the same list writer as the items inside each monkey.
 */
#include "Days/MonkeyText.hpp"

#include <string>

namespace Days::Day11 {

namespace {

// The characters of `s` in front of `rest`.
plix::Text prepend(const std::string& s, plix::Text rest) {
  for (auto it = s.rbegin(); it != s.rend(); ++it)
    rest = plix::Text::cons(static_cast<plix::Char>(*it), std::move(rest));
  return rest;
}

template <class T>
using ElementText = plix::Text (*)(plix::Lazy<T> element, plix::Text rest);

// "[" elements separated by "," "]" then `rest`, each cell of `xs` read when
// the text reaches it. `open` is set for the first cell.
template <class T>
plix::Text listText(plix::List<T> xs, bool open, ElementText<T> element, plix::Text rest) {
  // Nothing of `xs` is forced until the first character is wanted.
  return plix::Text::deferredCell(
      [xs = std::move(xs), open, element, rest = std::move(rest)]() -> plix::Cell<plix::Char> {
        const plix::Cell<T>& c = xs.force();
        // An empty list met at the start needs both brackets; the end of a started list needs only
        // the closing one.
        if (!c) return prepend(open ? "[]" : "]", rest).force();
        // The recursive call returns another deferred cell, so one step handles one element and
        // does not walk the tail.
        plix::Text after = plix::Text::deferred(
            [x = c->head, tail = c->tail, element, rest] { return element(x, listText(tail, false, element, rest)); });
        return plix::Cons<plix::Char>{plix::Char(open ? '[' : ','), std::move(after)};
      });
}

plix::Text worryText(plix::Lazy<Worry> x, plix::Text rest) { return prepend(x.force().decimal(), std::move(rest)); }

// Adapts the monkey writer to the ElementText signature; the 0 fills the unread level.
plix::Text listedMonkeyText(plix::Lazy<Monkey> m, plix::Text rest) {
  return monkeyTextBefore(0, std::move(m), std::move(rest));
}

}  // namespace

plix::Text monkeyText(plix::Lazy<Monkey> m) { return monkeyTextBefore(0, std::move(m), plix::Text()); }

plix::Text monkeyTextBefore(plix::Lazy<std::int64_t>, plix::Lazy<Monkey> m, plix::Text rest) {
  return plix::Text::deferredCell([m = std::move(m), rest = std::move(rest)]() -> plix::Cell<plix::Char> {
    const Monkey& monkey = m.force();
    plix::Text count =
        plix::Text::deferred([insp = monkey.insp, rest] { return prepend(std::to_string(insp.force()), rest); });
    // Forcing here yields just the first cell, the opening bracket or that of "[]"; the remaining
    // text stays deferred.
    return listText<Worry>(monkey.items, true, worryText, prepend("@", std::move(count))).force();
  });
}

plix::Text monkeyListText(plix::List<Monkey> monkeys, plix::Text rest) {
  return listText<Monkey>(std::move(monkeys), true, listedMonkeyText, std::move(rest));
}

}  // namespace Days::Day11
