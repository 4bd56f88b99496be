/*
 * Turns '\n' text into CR LF bytes and back, and cuts the program name out of a command word,
 * without asking the system.
 */
#include "Platform.hpp"

#include <cerrno>

namespace plix::platform {

std::string encodeLineEnds(std::string_view text, LineEnds convention) {
  if (convention == LineEnds::lf) return std::string(text);
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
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
      // The held CR was a lone one. c itself is still to be handled, so "\r\r\n" decodes to
      // "\r\n".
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

std::string programNameFromWord(std::string_view word) {
  // Scans back to the last separator of either kind: "bin/plix" gives "plix". Index 0 is not
  // examined, so "/plix" stays whole.
  for (std::size_t i = word.size(); i > 1; --i) {
    const char c = word[i - 1];
    if (c == '/' || c == '\\') return std::string(word.substr(i));
  }
  return std::string(word);
}

int errnoForWindowsError(unsigned long code) {
  (void)code;
  return EINVAL;  // TODO: the full table
}

}  // namespace plix::platform
