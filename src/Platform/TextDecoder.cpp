/*
 * Decodes UTF-8 text in two steps: line ends first, into a scratch string, then characters from
 * that string. Both steps keep state between chunks, so one decoder serves one file, fed in order.
 */
#include "Platform/TextDecoder.hpp"

#include <string>

namespace plix::platform {

namespace {

class Utf8TextDecoder final : public TextDecoder {
 public:
  explicit Utf8TextDecoder(LineEnds convention) : lineEnds_(convention) {}

  bool feed(std::string_view bytes, std::vector<Char>& out) override {
    bytes_.clear();
    lineEnds_.feed(bytes, bytes_);
    return utf8_.feed(bytes_, out);
  }

  bool finish(std::vector<Char>& out) override {
    bytes_.clear();
    lineEnds_.finish(bytes_);
    // A '\r' released by the line-end step must be decoded before asking whether a character was
    // cut off.
    return utf8_.feed(bytes_, out) && utf8_.complete();
  }

 private:
  LineEndDecoder lineEnds_;
  Utf8Decoder utf8_;
  std::string bytes_;
};

}  // namespace

std::unique_ptr<TextDecoder> utf8TextDecoder(LineEnds convention) {
  return std::make_unique<Utf8TextDecoder>(convention);
}

}  // namespace plix::platform
