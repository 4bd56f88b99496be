#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "Platform/Windows/CodePage.hpp"

using namespace plix::platform;
using plix::platform::windows::codePageTextDecoder;
using plix::platform::windows::encodeInCodePage;

namespace {

constexpr unsigned utf8 = 65001, westernEuropean = 1252, shiftJis = 932, utf7 = 65000;
constexpr std::size_t chunkSizes[] = {1, 2, 3, 64 * 1024};

struct Decoded {
  std::u32string chars;
  bool ok;
};

// Feeds `bytes` to a fresh CR LF decoder `chunk` bytes at a time, then ends
// it; stops at the first refusal.
Decoded decodeInChunks(unsigned codePage, const std::string& bytes, std::size_t chunk) {
  const auto decoder = codePageTextDecoder(codePage, LineEnds::crlf);
  std::vector<plix::Char> chars;
  bool ok = true;
  for (std::size_t at = 0; ok && at < bytes.size(); at += chunk) ok = decoder->feed(bytes.substr(at, chunk), chars);
  if (ok) ok = decoder->finish(chars);
  return {std::u32string(chars.begin(), chars.end()), ok};
}

struct DecodeCase {
  unsigned codePage;
  std::string bytes;
  std::u32string chars;  // all of them if the bytes decode, those before the bad bytes if not
};

}  // namespace

// Every chunk size splits some character, or a CR from its LF, differently.
TEST(CodePageDecoder, DecodesTextSplitAnywhereIntoChunks) {
  const std::vector<DecodeCase> cases = {
      {utf8, "a\xE2\x82\xAC\xF0\x9F\x98\x80z", U"a\u20AC\U0001F600z"},
      {utf8, "one\r\ntwo\rthree\r\n\r", U"one\ntwo\rthree\n\r"},
      {utf8, "\r\r\n\n", U"\r\n\n"},
      {westernEuropean, "caf\xE9 \x80\x9F\r\n", U"caf\u00E9 \u20AC\u0178\n"},
      // 日本 around a half-width ｱ, a line end between two double-byte characters.
      {shiftJis, "\x93\xFA\xB1\x96\x7B\r\n\x93\xFA\r\x96\x7B", U"\u65E5\uFF71\u672C\n\u65E5\r\u672C"},
      // 0x5C and 0x7B as trail bytes are no characters of their own: 表 is 95 5C.
      {shiftJis, "\x95\x5C\x96\x7B", U"\u8868\u672C"},
      // A stateful code page, decoded as a whole at the end.
      {utf7, "Hi Mom -+Jjo--!\r\n", U"Hi Mom -\u263A-!\n"},
      {utf8, "", U""},
  };
  for (const DecodeCase& c : cases)
    for (const std::size_t chunk : chunkSizes) {
      const Decoded got = decodeInChunks(c.codePage, c.bytes, chunk);
      EXPECT_TRUE(got.ok) << c.codePage << " chunk " << chunk << ": " << c.bytes;
      EXPECT_EQ(got.chars, c.chars) << c.codePage << " chunk " << chunk << ": " << c.bytes;
    }
}

TEST(CodePageDecoder, StopsAtBytesThatDoNotDecodeGivingEveryCharacterBefore) {
  const std::vector<DecodeCase> cases = {
      {utf8, "ab\xFF!z", U"ab"},
      {utf8, "a\xC0\x80", U"a"},                   // overlong
      {utf8, "a\xED\xA0\x80z", U"a"},              // a surrogate
      {utf8, "a\xF4\x90\x80\x80z", U"a"},          // past U+10FFFF
      {utf8, "a\xE2\x82z", U"a"},                  // cut short
      {utf8, "a\x80z", U"a"},                      // stray continuation byte
      {utf8, "ok\r\n\xE2\x82", U"ok\n"},           // cut off by the end
      {shiftJis, "a\x81\x20z", U"a"},              // no trail byte
      {shiftJis, "\x93\xFA\x85\x40z", U"\u65E5"},  // unassigned
      {shiftJis, "\x93\xFA\x93", U"\u65E5"},       // a lead byte at the end
      {utf7, "a+2D0-z", U"a"},                     // a lone surrogate
  };
  for (const DecodeCase& c : cases)
    for (const std::size_t chunk : chunkSizes) {
      const Decoded got = decodeInChunks(c.codePage, c.bytes, chunk);
      EXPECT_FALSE(got.ok) << c.codePage << " chunk " << chunk << ": " << c.bytes;
      EXPECT_EQ(got.chars, c.chars) << c.codePage << " chunk " << chunk << ": " << c.bytes;
    }
}

TEST(CodePageDecoder, StaysStoppedAfterBytesThatDoNotDecode) {
  const auto decoder = codePageTextDecoder(utf8, LineEnds::crlf);
  std::vector<plix::Char> chars;
  EXPECT_FALSE(decoder->feed("\xFF", chars));
  EXPECT_FALSE(decoder->feed("fine", chars));
  EXPECT_FALSE(decoder->finish(chars));
  EXPECT_TRUE(chars.empty());
}

// A chunk far larger than the decoder converts at once, with double-byte
// characters straddling every boundary it could cut at.
TEST(CodePageDecoder, DecodesAHugeChunkWithoutSplittingACharacter) {
  std::string bytes = "a";
  std::u32string chars = U"a";
  while (bytes.size() < (std::size_t{3} << 20)) {
    bytes += "\x93\xFA";
    chars += U'\u65E5';
  }
  const Decoded got = decodeInChunks(shiftJis, bytes, bytes.size());
  EXPECT_TRUE(got.ok);
  EXPECT_EQ(got.chars.size(), chars.size());
  EXPECT_TRUE(got.chars == chars);
}

TEST(CodePageDecoder, LeavesLineEndsAloneWithLf) {
  const auto decoder = codePageTextDecoder(westernEuropean, LineEnds::lf);
  std::vector<plix::Char> chars;
  EXPECT_TRUE(decoder->feed("a\r\nb\r", chars));
  EXPECT_TRUE(decoder->finish(chars));
  EXPECT_EQ(std::u32string(chars.begin(), chars.end()), U"a\r\nb\r");
}

TEST(CodePageEncoder, EncodesWhatTheCodePageHasAndADefaultCharacterForTheRest) {
  struct Case {
    unsigned codePage;
    std::string utf8;
    std::string bytes;
  };
  const std::vector<Case> cases = {
      {utf8, "a\u20AC\U0001F600\r\n", "a\u20AC\U0001F600\r\n"},
      {westernEuropean, "caf\u00E9 \u20AC\u0178", "caf\xE9 \x80\x9F"},
      // No best fit: ā is not written as a, nor ∞ as 8.
      {westernEuropean, "\u0101|\u221E|\u65E5", "?|?|?"},
      {shiftJis, "\u65E5\uFF71\u672C\u8868", "\x93\xFA\xB1\x96\x7B\x95\x5C"},
      {shiftJis, "\u00E9|\u20AC", "?|?"},
      // One default character for a character beyond the 16-bit plane.
      {shiftJis, "a\U0001F600z", "a?z"},
      // Invalid UTF-8 is encoded as U+FFFD.
      {utf8, "a\xFFz", "a\xEF\xBF\xBDz"},
      {westernEuropean, "a\xFFz", "a?z"},
      {westernEuropean, "", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(encodeInCodePage(c.utf8, c.codePage), c.bytes) << c.codePage << ": " << c.utf8;
}

// Text far longer than the encoder converts at once, with a character of
// each length across every place it could cut at.
TEST(CodePageEncoder, EncodesHugeTextWithoutSplittingACharacter) {
  std::string text;
  std::string western;
  while (text.size() < (std::size_t{3} << 20)) {
    text += "\u00E9\u20AC\U0001F600a";
    western += "\xE9\x80?a";
  }
  EXPECT_TRUE(encodeInCodePage(text, utf8) == text);
  const std::string got = encodeInCodePage(text, westernEuropean);
  EXPECT_EQ(got.size(), western.size());
  EXPECT_TRUE(got == western);
}
