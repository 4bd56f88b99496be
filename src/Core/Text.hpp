// Text: a lazy list of characters (Unicode code points), with conversions
// from and to UTF-8.
#pragma once

#include <string>
#include <string_view>

#include "Core/List.hpp"
#include "Core/Utf8.hpp"

namespace plix {

using Text = List<Char>;

// The text of UTF-8 bytes; a byte sequence that does not decode becomes one
// U+FFFD (program texts are ASCII; this never drops a character silently).
Text text(std::string_view utf8);
// Reads a whole text and encodes it as UTF-8.
std::string toUtf8(Text t);

}  // namespace plix
