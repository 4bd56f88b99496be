// UTF-8, the encoding of the program's own texts and of file text on POSIX.
//
// Decoding is strict: overlong forms, surrogates, code points past U+10FFFF
// and stray or missing continuation bytes do not decode. The decoder is fed
// piece by piece, so a character whose bytes are split between two pieces
// decodes as one.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace plix {

using Char = char32_t;  // one Unicode code point

class Utf8Decoder {
 public:
  // Appends the characters of `bytes` to `out`; false at the first byte that
  // does not decode, with every character before it appended.
  bool feed(std::string_view bytes, std::vector<Char>& out) {
    for (const char b : bytes)
      if (!feedByte(static_cast<unsigned char>(b), out)) return false;
    return true;
  }
  // One byte; a byte that does not decode is refused and changes nothing.
  bool feedByte(unsigned char b, std::vector<Char>& out);
  // True when no character is left half-read.
  bool complete() const { return need_ == 0; }

 private:
  void start(int need, std::uint32_t bits) {
    need_ = need;
    code_ = bits;
  }

  std::uint32_t code_ = 0;
  int need_ = 0;                         // continuation bytes still to come
  unsigned char lo_ = 0x80, hi_ = 0xBF;  // range allowed for the next one
};

// Appends the UTF-8 encoding of one code point.
void appendUtf8(std::string& out, Char c);

}  // namespace plix
