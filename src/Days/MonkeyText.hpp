// The text form of a monkey: its item list, "@" and its inspection count,
// such as "[54,53]@0", produced character by character as it is read. Only
// `items` and `insp` are read, each as far as the text has reached.
#pragma once

#include <cstdint>

#include "Core/List.hpp"
#include "Core/Text.hpp"
#include "Days/Monkey.hpp"

namespace Days::Day11 {

plix::Text monkeyText(plix::Lazy<Monkey> m);
// The monkey's text followed by `rest`; the precedence level is never read.
plix::Text monkeyTextBefore(plix::Lazy<std::int64_t> level, plix::Lazy<Monkey> m, plix::Text rest);
// "[" the monkeys' texts separated by "," "]" then `rest`.
plix::Text monkeyListText(plix::List<Monkey> monkeys, plix::Text rest);

}  // namespace Days::Day11
