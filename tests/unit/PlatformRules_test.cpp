/*
 * Checks the rules that turn platform details into visible behaviour: the program name taken from
 * a command word, Windows error codes mapped to errno values and on to reason texts, and line ends
 * encoded on output and decoded on input. The last test joins failure reports to the encoder: a
 * report is built with plain line feeds and then encoded, so both conventions come from one text.
 * Expectations are literal, so a changed rule needs its rows changed too.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Failure/Failure.hpp"
#include "Main/TopLevel.hpp"
#include "Platform/Platform.hpp"
#include "Platform/ProgramName.hpp"
#include "Platform/WindowsErrors.hpp"

using namespace plix;
using platform::LineEnds;
namespace fs = std::filesystem;

TEST(ProgramName, EverythingAfterTheLastSeparatorButNeverTheFirstCharacter) {
  // Both kinds of separator count, but one at index 0 does not. "//prog" is therefore cut at index
  // 1 and gives "prog", while "/prog" has its one separator at index 0 and stays whole. A word
  // that ends in a later separator leaves an empty name.
  const std::vector<std::pair<std::string, std::string>> rows = {
      {"C:\\tools\\prog.exe", "prog.exe"},
      {"prog", "prog"},
      {"dir/sub\\prog", "prog"},
      {"dir\\sub/prog", "prog"},
      {"\\prog", "\\prog"},
      {"/prog", "/prog"},
      {"//prog", "prog"},
      {"dir\\", ""},
      {"/", "/"},
      {"\\", "\\"},
      {"", ""},
      {"a/b.c.exe", "b.c.exe"},
      {"./day11", "day11"},
  };
  for (const auto& [word, name] : rows) EXPECT_EQ(platform::programNameFromWord(word), name) << word;
}

TEST(WindowsErrorCodes, TheCompleteTableAndItsReasons) {
  struct Row {
    std::vector<unsigned long> codes;
    int errorNumber;
    std::string reason;
  };
  std::vector<unsigned long> accessRange;
  // Both ends are inclusive. The neighbours 18 and 37 stand in other rows, so a range that is one
  // too long or too short shows up.
  for (unsigned long c = 19; c <= 36; ++c) accessRange.push_back(c);
  std::vector<unsigned long> execRange;
  // Here the neighbours 187 and 203 are among the unlisted codes, which fall back to EINVAL.
  for (unsigned long c = 188; c <= 202; ++c) execRange.push_back(c);
  const std::vector<Row> rows = {
      {{2, 3, 15, 18, 53, 67, 161, 206}, ENOENT, "does not exist"},
      {{128, 129}, ECHILD, "does not exist"},
      {{5, 16, 65, 82, 83, 108, 132, 158, 167}, EACCES, "permission denied"},
      {accessRange, EACCES, "permission denied"},
      {{4}, EMFILE, "resource exhausted"},
      {{7, 8, 9, 1816}, ENOMEM, "resource exhausted"},
      {{10}, E2BIG, "resource exhausted"},
      {{89, 164, 215}, EAGAIN, "resource exhausted"},
      {{112}, ENOSPC, "resource exhausted"},
      {{6, 114, 130}, EBADF, "invalid argument"},
      {{11}, ENOEXEC, "invalid argument"},
      {execRange, ENOEXEC, "invalid argument"},
      {{1, 12, 13, 87, 131}, EINVAL, "invalid argument"},
      // Not listed: EINVAL, next to the ranges too.
      {{0, 14, 37, 187, 203, 1815, 1817, 0xFFFFFFFFul}, EINVAL, "invalid argument"},
      {{80, 183}, EEXIST, "already exists"},
      {{17}, EXDEV, "unsupported operation"},
      {{109, 232}, EPIPE, "resource vanished"},
      {{145}, ENOTEMPTY, "unsatisfied constraints"},
  };
  for (const Row& row : rows) {
    for (unsigned long code : row.codes) {
      // The mapped number also feeds the second check. Both checks are needed: ENOENT and ECHILD
      // share the reason "does not exist", so the text alone would not tell them apart.
      const int e = platform::errnoForWindowsError(code);
      EXPECT_EQ(e, row.errorNumber) << "code " << code;
      EXPECT_EQ(reasonText(reasonForErrno(e)), row.reason) << "code " << code;
    }
  }
}

TEST(LineEnds, EncodingInBothConventions) {
  EXPECT_EQ(platform::encodeLineEnds("a\nb\n\n", LineEnds::lf), "a\nb\n\n");
  // Each of the three line feeds gains a CR, so five characters become eight.
  EXPECT_EQ(platform::encodeLineEnds("a\nb\n\n", LineEnds::crlf), "a\r\nb\r\n\r\n");
  // A CR with no line feed after it is not a line end and passes through unchanged.
  EXPECT_EQ(platform::encodeLineEnds("lone\rcr", LineEnds::crlf), "lone\rcr");
  EXPECT_EQ(platform::encodeLineEnds("", LineEnds::crlf), "");
}

// Every input is also fed in two chunks split at each position, so a CR at
// the end of a chunk is seen to wait for the next one.
TEST(LineEnds, DecodingInBothConventionsAcrossChunks) {
  struct Row {
    std::string bytes;
    // The text expected under crlf; under lf the bytes come back unchanged and need no field of
    // their own.
    std::string crlf;
  };
  // In "\r\r\n" the first CR is followed by another CR and stays, while the second joins the line
  // feed. The resulting "\r\n" must not be decoded a second time.
  const std::vector<Row> rows = {
      {"a\r\nb\r\n", "a\nb\n"}, {"lone\rcr", "lone\rcr"}, {"\r", "\r"},     {"\r\r\n", "\r\n"}, {"x\n", "x\n"},
      {"\r\n\r\n", "\n\n"},     {"end\r", "end\r"},       {"\n\r", "\n\r"}, {"", ""},
  };
  for (const Row& row : rows) {
    for (LineEnds convention : {LineEnds::lf, LineEnds::crlf}) {
      const std::string& expected = convention == LineEnds::lf ? row.bytes : row.crlf;
      // Runs up to and including the full size, so at either end one chunk is empty, and the empty
      // input still gets one pass.
      for (std::size_t split = 0; split <= row.bytes.size(); ++split) {
        // A decoder can hold a CR between chunks, so each split starts with a new one.
        platform::LineEndDecoder decoder(convention);
        std::string out;
        decoder.feed(std::string_view(row.bytes).substr(0, split), out);
        decoder.feed(std::string_view(row.bytes).substr(split), out);
        // Without this call a CR at the very end would stay held, and "end\r" would come out as
        // "end".
        decoder.finish(out);
        EXPECT_EQ(out, expected) << "bytes '" << row.bytes << "' split at " << split;
      }
    }
  }
}

TEST(FailureReport, LineEndsFollowTheConventionInsideTheTextToo) {
  // The end position 23:64 does not reach the report, which prints the start 23:13 alone.
  const Failure middle(
      ErrorCall{"called PlixUtil.middle on empty list.",
                {{"error", "Plix22-0.1.0.0-9qJntPG1QJFLB8WCjWGsJC", "PlixUtil", "src\\PlixUtil", 23, 13, 23, 64}}});
  const Failure first2(PatternFailure{"src\\PlixUtil:40:1-27|function first2"});
  EXPECT_EQ(platform::encodeLineEnds(failureReport("prog.exe", middle), platform::LineEnds::lf),
            "prog.exe: called PlixUtil.middle on empty list.\n"
            "CallStack (from HasCallStack):\n"
            "  error, called at src\\PlixUtil:23:13 in Plix22-0.1.0.0-9qJntPG1QJFLB8WCjWGsJC:PlixUtil\n");
  EXPECT_EQ(platform::encodeLineEnds(failureReport("prog.exe", middle), platform::LineEnds::crlf),
            "prog.exe: called PlixUtil.middle on empty list.\r\n"
            "CallStack (from HasCallStack):\r\n"
            "  error, called at src\\PlixUtil:23:13 in Plix22-0.1.0.0-9qJntPG1QJFLB8WCjWGsJC:PlixUtil\r\n");
  // An empty program name still leaves the colon and the space. The pattern failure's own text
  // ends in a line feed and the report adds another, hence the two line ends.
  EXPECT_EQ(platform::encodeLineEnds(failureReport("", first2), platform::LineEnds::crlf),
            ": src\\PlixUtil:40:1-27: Non-exhaustive patterns in function first2\r\n\r\n");
}
