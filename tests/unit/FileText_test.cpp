// A file's text read on demand, chunk by chunk, through the UTF-8 decoder in
// either line-end convention.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "FileTextSupport.hpp"

using namespace plix;
using platform::LineEnds;
using testsupport::hGetContentsFailure;
using testsupport::openText;
using testsupport::readAll;
using testsupport::Reading;

namespace {
// A local name for the shared fixture, so that these tests are listed under FileText.
class FileText : public testsupport::FileTextTest {};
}  // namespace

TEST_F(FileText, DecodesUtf8AndLineEndsInEitherConvention) {
  struct Row {
    std::string name;
    std::string bytes;
    LineEnds convention;
    std::string text;          // UTF-8 of the characters before the end or failure
    // Defaults to false so that rows which decode to their end can leave it out.
    bool undecodable = false;  // the text breaks off with the decoding failure
  };
  // With crlf only a CR directly before an LF is dropped: "\r\r\n" becomes "\r\n", since the first
  // CR is followed by another CR. A malformed sequence yields no character at all, but everything
  // before it is delivered, even a CR still waiting for its LF. Some literals are split in two
  // because a hex escape would otherwise swallow the letters after it.
  const std::vector<Row> rows = {
      {"empty", "", LineEnds::crlf, ""},
      {"CR LF kept with LF", "a\r\nb\r\n", LineEnds::lf, "a\r\nb\r\n"},
      {"CR LF pairs become line ends", "a\r\nb\r\n", LineEnds::crlf, "a\nb\n"},
      {"lone CRs stay", "a\rb\r", LineEnds::crlf, "a\rb\r"},
      {"CR before a pair", "\r\r\n", LineEnds::crlf, "\r\n"},
      {"LF alone and no final line end", "a\nb", LineEnds::crlf, "a\nb"},
      {"multi-byte characters", "h\xc3\xa9 \xe2\x98\x83 \xf0\x9d\x84\x9e\n", LineEnds::lf,
       "h\xc3\xa9 \xe2\x98\x83 \xf0\x9d\x84\x9e\n"},
      {"highest code point", "\xf4\x8f\xbf\xbf", LineEnds::lf, "\xf4\x8f\xbf\xbf"},
      {"invalid byte mid-text",
       "ab\xff"
       "cd",
       LineEnds::lf, "ab", true},
      {"stray continuation byte", "x\x80y", LineEnds::lf, "x", true},
      {"missing continuation byte",
       "\xe2\x98"
       "a",
       LineEnds::lf, "", true},
      {"truncated at the end", "ab\xc3", LineEnds::lf, "ab", true},
      {"overlong form", "\xc0\x80", LineEnds::lf, "", true},
      {"overlong three-byte form", "\xe0\x80\xaf", LineEnds::lf, "", true},
      {"surrogate", "q\xed\xa0\x80", LineEnds::lf, "q", true},
      {"past U+10FFFF", "\xf4\x90\x80\x80", LineEnds::lf, "", true},
      {"lone CR before an invalid byte", "a\r\xff", LineEnds::crlf, "a\r", true},
  };
  for (const Row& row : rows) {
    const std::string path = file("in.txt", row.bytes);
    // The failure names the file, so it is built for each row; an empty string stands for a normal
    // end.
    const Reading expected{row.text, row.undecodable ? hGetContentsFailure(path, "invalid argument", EILSEQ) : ""};
    // Small chunks cut characters and CR LF pairs across reads; with size 1 a four-byte character
    // spans four chunks. The largest size takes each of these inputs whole.
    for (const std::size_t chunk : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{65536}}) {
      SCOPED_TRACE(row.name + ", chunks of " + std::to_string(chunk));
      const Text t = openText(path, row.convention, chunk);
      EXPECT_EQ(readAll(t), expected);
      // t still holds the first cell, so a second walk must meet the same characters and the same
      // failure.
      EXPECT_EQ(readAll(t), expected) << "read again from the held start";
    }
  }
}
