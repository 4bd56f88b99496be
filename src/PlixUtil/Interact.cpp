#include "PlixUtil/Interact.hpp"

#include <cerrno>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "Failure.hpp"

namespace PlixUtil {

namespace {

using plix::Cell;
using plix::Char;
using plix::Text;

// Strict UTF-8, fed piece by piece: overlong forms, surrogates, code points
// past U+10FFFF and stray or missing continuation bytes do not decode.
class Utf8Decoder {
 public:
  // Appends the characters of `bytes` to `out`; false at the first byte that
  // does not decode, with every character before it appended.
  bool feed(std::string_view bytes, std::vector<Char>& out) {
    for (const char ch : bytes) {
      const auto b = static_cast<unsigned char>(ch);
      if (need_ > 0) {
        if (b < lo_ || b > hi_) return false;
        code_ = (code_ << 6) | (b & 0x3Fu);
        lo_ = 0x80;
        hi_ = 0xBF;
        if (--need_ == 0) out.push_back(static_cast<Char>(code_));
      } else if (b < 0x80) {
        out.push_back(static_cast<Char>(b));
      } else if (b >= 0xC2 && b <= 0xDF) {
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
    }
    return true;
  }
  // True when no character is left half-read.
  bool complete() const { return need_ == 0; }

 private:
  void start(int need, std::uint32_t bits) {
    need_ = need;
    code_ = bits;
  }

  std::uint32_t code_ = 0;
  int need_ = 0;  // continuation bytes still to come
  unsigned char lo_ = 0x80, hi_ = 0xBF;  // range allowed for the next one
};

struct FileReader {
  plix::platform::InputFile file;
  std::string path;
  plix::platform::LineEndDecoder lineEnds;
  Utf8Decoder utf8;
  std::vector<char> buffer;
};

Text failedText(int errorNumber, const std::string& path) {
  plix::IoFailure failure{plix::reasonForErrno(errorNumber), "hGetContents", plix::platform::errorMessage(errorNumber),
                          errorNumber, path};
  return Text::deferredCell([failure]() -> Cell<Char> { plix::raise(failure); });
}

Text readFrom(const std::shared_ptr<FileReader>& reader);

// Reads until at least one character, the end or a failure is reached, and
// gives those characters followed by the rest of the text.
Cell<Char> nextChunk(const std::shared_ptr<FileReader>& reader) {
  FileReader& r = *reader;
  std::vector<Char> chars;
  std::string bytes;
  int errorNumber = 0;
  bool end = false;
  while (chars.empty() && !end && errorNumber == 0) {
    int readError = 0;
    const long n = r.file.read(r.buffer.data(), r.buffer.size(), readError);
    bytes.clear();
    if (n < 0) {
      errorNumber = readError;
      break;
    }
    if (n == 0) {
      r.lineEnds.finish(bytes);
      end = true;
    } else {
      r.lineEnds.feed(std::string_view(r.buffer.data(), static_cast<std::size_t>(n)), bytes);
    }
    if (!r.utf8.feed(bytes, chars) || (end && !r.utf8.complete())) errorNumber = EILSEQ;
  }
  Text rest;
  if (errorNumber != 0) {
    rest = failedText(errorNumber, r.path);
  } else if (!end) {
    rest = readFrom(reader);
  }
  if (errorNumber != 0 || end) r.file.close();
  if (chars.empty()) return rest.force();
  for (std::size_t i = chars.size(); i-- > 1;) rest = Text::cons(plix::Lazy<Char>(chars[i]), std::move(rest));
  return plix::Cons<Char>{plix::Lazy<Char>(chars[0]), std::move(rest)};
}

Text readFrom(const std::shared_ptr<FileReader>& reader) {
  return Text::deferredCell([reader] { return nextChunk(reader); });
}

}  // namespace

namespace detail {

Text fileText(plix::platform::InputFile file, std::string path, plix::platform::LineEnds convention,
              std::size_t chunkSize) {
  auto reader = std::make_shared<FileReader>(FileReader{std::move(file), std::move(path),
                                                        plix::platform::LineEndDecoder(convention), Utf8Decoder(),
                                                        std::vector<char>(chunkSize > 0 ? chunkSize : 1)});
  return readFrom(reader);
}

}  // namespace detail

void interactF(const std::string& path, const std::function<Text(Text)>& f) {
  Text result = f(detail::fileText(plix::platform::openForReading(path), path, plix::platform::nativeLineEnds));
  std::string bytes;
  for (;;) {
    const Cell<Char>& c = result.force();
    if (!c) break;
    bytes.clear();
    plix::appendUtf8(bytes, c->head.force());
    plix::platform::writeStdout(bytes);
    Text rest = c->tail;
    result = std::move(rest);
  }
  plix::platform::writeStdout("\n");
}

}  // namespace PlixUtil
