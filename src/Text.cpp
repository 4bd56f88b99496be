/*
 * Converts between UTF-8 bytes and lazy lists of characters: one direction decodes the whole
 * string before building the list, the other forces the list cell by cell until it ends.
 */
#include "Lazy.hpp"

namespace plix {

void appendUtf8(std::string& out, Char c) {
  // The lead byte marks the sequence length and each later byte carries six bits: U+00E9 becomes
  // C3 A9.
  const auto u = static_cast<std::uint32_t>(c);
  if (u < 0x80) {
    out += static_cast<char>(u);
  } else if (u < 0x800) {
    out += static_cast<char>(0xC0 | (u >> 6));
    out += static_cast<char>(0x80 | (u & 0x3F));
  } else if (u < 0x10000) {
    out += static_cast<char>(0xE0 | (u >> 12));
    out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (u & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (u >> 18));
    out += static_cast<char>(0x80 | ((u >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (u & 0x3F));
  }
}

Text text(std::string_view utf8) {
  std::vector<Char> chars;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    // The lead byte alone fixes the length, so the input must be well-formed UTF-8.
    int len = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    std::uint32_t cp = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
    for (int k = 1; k < len && i + k < utf8.size(); ++k) cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    chars.push_back(static_cast<Char>(cp));
    i += static_cast<std::size_t>(len);
  }
  return fromVector(std::move(chars));
}

std::string toUtf8(Text t) {
  std::string out;
  for (;;) {
    const Cell<Char>& c = t.force();
    if (!c) return out;
    appendUtf8(out, c->head.force());
    // c refers to a cell reached through t, so its tail is copied out before t is replaced.
    Text rest = c->tail;
    t = std::move(rest);
  }
}

}  // namespace plix
