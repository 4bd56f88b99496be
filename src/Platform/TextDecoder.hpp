// Decoding a file's bytes, read in text mode, into characters: the line ends
// and the encoding of the platform's text files.
//
// A decoder is fed the file chunk by chunk; a line end or a character whose
// bytes are split between two chunks decodes as one. Bytes that do not
// decode stop it: every character before them is given, none after.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "Core/Utf8.hpp"
#include "Platform/LineEnds.hpp"

namespace plix::platform {

class TextDecoder {
 public:
  virtual ~TextDecoder() = default;
  // Appends the characters of `bytes` to `out`; false at bytes that do not
  // decode.
  virtual bool feed(std::string_view bytes, std::vector<Char>& out) = 0;
  // The end of the file; false when it cuts a character off.
  virtual bool finish(std::vector<Char>& out) = 0;
};

// UTF-8 with the given line ends: the text files of POSIX systems with LF.
std::unique_ptr<TextDecoder> utf8TextDecoder(LineEnds convention);

}  // namespace plix::platform
