#include "Core/Text.hpp"

#include <vector>

namespace plix {

Text text(std::string_view utf8) {
  constexpr Char replacement = 0xFFFD;
  std::vector<Char> chars;
  Utf8Decoder decoder;
  for (const char ch : utf8) {
    const auto b = static_cast<unsigned char>(ch);
    if (decoder.feedByte(b, chars)) continue;
    if (!decoder.complete()) {
      // A cut-off character; the byte that cut it may begin the next one.
      chars.push_back(replacement);
      decoder = Utf8Decoder();
      if (decoder.feedByte(b, chars)) continue;
    }
    chars.push_back(replacement);
  }
  if (!decoder.complete()) chars.push_back(replacement);
  return fromVector(std::move(chars));
}

std::string toUtf8(Text t) {
  std::string out;
  for (const Cons<Char>& c : cells(std::move(t))) appendUtf8(out, c.head.force());
  return out;
}

}  // namespace plix
