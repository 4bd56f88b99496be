/*
 * Turns bytes into code points and back: a lead byte fixes how many continuation bytes must follow
 * and the range of the first, and state kept between calls carries a half-read character.
 */
#include "Core/Utf8.hpp"

namespace plix {

bool Utf8Decoder::feedByte(unsigned char b, std::vector<Char>& out) {
  if (need_ > 0) {
    if (b < lo_ || b > hi_) return false;
    // E2 82 AC gathers 0x2, 0x82, then 0x20AC.
    code_ = (code_ << 6) | (b & 0x3Fu);
    // A narrowed range binds only the first continuation byte, so the full one returns here.
    lo_ = 0x80;
    hi_ = 0xBF;
    if (--need_ == 0) out.push_back(static_cast<Char>(code_));
  } else if (b < 0x80) {
    out.push_back(static_cast<Char>(b));
  } else if (b >= 0xC2 && b <= 0xDF) {
    // C0 and C1 could only begin overlong forms, so they fall through to the refusal.
    start(1, b & 0x1Fu);
  } else if (b >= 0xE0 && b <= 0xEF) {
    start(2, b & 0x0Fu);
    if (b == 0xE0) lo_ = 0xA0;  // no overlong three-byte forms
    if (b == 0xED) hi_ = 0x9F;  // no surrogates
  } else if (b >= 0xF0 && b <= 0xF4) {
    start(3, b & 0x07u);
    if (b == 0xF0) lo_ = 0x90;  // no overlong four-byte forms
    if (b == 0xF4) hi_ = 0x8F;  // nothing past U+10FFFF
  } else {
    return false;
  }
  return true;
}

void appendUtf8(std::string& out, Char c) {
  const auto u = static_cast<std::uint32_t>(c);
  if (u < 0x80) {
    out += static_cast<char>(u);
  } else if (u < 0x800) {
    // U+00E9 becomes C3 A9.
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

}  // namespace plix
