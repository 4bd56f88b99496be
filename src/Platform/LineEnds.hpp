// Line ends: a text holds one line-end character ('\n'); a stream or a file
// holds the convention's bytes, LF or CR LF.
#pragma once

#include <string>
#include <string_view>

namespace plix::platform {

enum class LineEnds { lf, crlf };

// Text to bytes: each '\n' becomes the convention's line end.
std::string encodeLineEnds(std::string_view text, LineEnds convention);
// The same, appended to `out`.
void appendLineEnds(std::string& out, std::string_view text, LineEnds convention);

// Bytes to text, chunk by chunk: with CR LF, each CR LF pair becomes '\n' and
// a lone CR stays; a CR at the end of a chunk waits for the next one.
class LineEndDecoder {
 public:
  explicit LineEndDecoder(LineEnds convention) : convention_(convention) {}
  // Appends the decoded form of `bytes` to `out`.
  void feed(std::string_view bytes, std::string& out);
  // End of input: a CR still waiting is a character of its own.
  void finish(std::string& out);

 private:
  LineEnds convention_;
  bool pendingCr_ = false;
};

}  // namespace plix::platform
