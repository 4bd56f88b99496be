// Number readers: digit lists, base-2 texts and digit characters as machine
// integers. Arithmetic wraps modulo 2^64; nothing checks for overflow.
#pragma once

#include <cstdint>

#include "Core/List.hpp"
#include "Core/Text.hpp"

namespace PlixUtil {

// The decimal reading of `digits`, most significant first: r := r * 10 + d
// from the first digit to the last. Any machine integer counts as a digit.
// The list is traversed to its end before any element is read; then the
// elements are read from the first to the last.
std::int64_t unDigits(plix::List<std::int64_t> digits);

// The base-2 reading of `text`, most significant first; a text of more than
// 64 digits keeps its last 64. A character other than '0' and '1' raises the
// pattern failure of the digit mapping `toBin`, and nothing after it is read.
// The text is traversed to its end before any character is read.
std::int64_t readBin(plix::Text text);

// The code of `c` minus 48 (the value of a decimal digit character); no check.
std::int64_t readChar(plix::Char c);

}  // namespace PlixUtil
