/*
 * Encodes '\n' as the convention's line end and decodes it back, carrying one undecided CR between
 * feed calls; without finish after the last chunk, a trailing CR would be lost.
 */
#include "Platform/LineEnds.hpp"

namespace plix::platform {

void appendLineEnds(std::string& out, std::string_view text, LineEnds convention) {
  if (convention == LineEnds::lf) {
    out.append(text);
    return;
  }
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
}

std::string encodeLineEnds(std::string_view text, LineEnds convention) {
  std::string out;
  // A lower bound under CR LF: "a\n" is 2 characters but 3 bytes, so the string may still grow.
  out.reserve(text.size());
  appendLineEnds(out, text, convention);
  return out;
}

void LineEndDecoder::feed(std::string_view bytes, std::string& out) {
  if (convention_ == LineEnds::lf) {
    out.append(bytes);
    return;
  }
  for (char c : bytes) {
    if (pendingCr_) {
      pendingCr_ = false;
      if (c == '\n') {
        out += '\n';
        continue;
      }
      out += '\r';
    }
    if (c == '\r') {
      pendingCr_ = true;
    } else {
      out += c;
    }
  }
}

void LineEndDecoder::finish(std::string& out) {
  if (pendingCr_) out += '\r';
  pendingCr_ = false;
}

}  // namespace plix::platform
