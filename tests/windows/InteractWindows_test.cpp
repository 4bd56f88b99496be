// The file-to-console runner as a Windows process: text files with CR LF
// line ends, in the code page of a process without a console, the ANSI one.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "FileTextSupport.hpp"
#include "ProcessTest.hpp"

namespace {

using testsupport::hGetContentsFailure;
using testsupport::Launch;
using testsupport::Outcome;
using testsupport::run;
using testsupport::runScenario;

class InteractRunnerWindows : public testsupport::FileTextTest {
 protected:
  Launch withoutConsole(const std::string& scenario) const {
    Launch launch;
    launch.argv0 = "scenarios";
    launch.args = {scenario};
    launch.cwd = dir_;
    launch.withoutConsole = true;
    return launch;
  }
};

}  // namespace

// CR LF is a line end; a CR alone is a character, and stays one.
TEST_F(InteractRunnerWindows, ReadsCrLfAsALineEndAndKeepsALoneCr) {
  file("input.txt", "a\r\nb\rc\r\n");
  Outcome o = runScenario(dir_, "interactF-codePoints");
  EXPECT_EQ(o.out, "U+0061 U+000A U+0062 U+000D U+0063 U+000A \r\n");
  EXPECT_EQ(o.status, 0);

  o = runScenario(dir_, "interactF-identity");
  EXPECT_EQ(o.out, "a\r\nb\rc\r\n\r\n");
  EXPECT_EQ(o.err, "");
  EXPECT_EQ(o.status, 0);
}

// The case for the ANSI code page this system has, which the program
// shares: under wine 1252, or 932 when wine runs with LC_ALL=ja_JP.UTF-8.
TEST_F(InteractRunnerWindows, FileTextAndOutputAreInTheAnsiCodePageWithoutAConsole) {
  struct Row {
    unsigned codePage;
    std::string bytes;        // text in the code page
    std::string codePoints;   // its characters
    std::string undecodable;  // bytes the code page does not map; none in some code pages
  };
  const std::vector<Row> rows = {
      // Not Latin-1: 0x80 is the euro sign.
      {1252, "caf\xE9 \x80", "U+0063 U+0061 U+0066 U+00E9 U+0020 U+20AC ", ""},
      {932, "\x93\xFA\x96\x7B", "U+65E5 U+672C ", "\x85\x40"},
  };
  const unsigned ansi = GetACP();
  const auto row = std::find_if(rows.begin(), rows.end(), [&](const Row& r) { return r.codePage == ansi; });
  if (row == rows.end()) GTEST_SKIP() << "no case for the ANSI code page " << ansi;

  file("input.txt", row->bytes);
  Outcome o = run(withoutConsole("interactF-codePoints"));
  EXPECT_EQ(o.out, row->codePoints + "\r\n");
  EXPECT_EQ(o.err, "");
  o = run(withoutConsole("interactF-identity"));
  EXPECT_EQ(o.out, row->bytes + "\r\n");
  EXPECT_EQ(o.err, "");
  // U+2603, which no ANSI code page has: the code page's default character.
  o = run(withoutConsole("interactF-ignore"));
  EXPECT_EQ(o.out, "ignored ?\r\n");
  EXPECT_EQ(o.status, 0);

  if (row->undecodable.empty()) return;
  file("input.txt", row->bytes + row->undecodable + "z");
  o = run(withoutConsole("interactF-identity"));
  EXPECT_EQ(o.out, row->bytes);
  EXPECT_EQ(o.err, "scenarios: " + hGetContentsFailure("input.txt", "invalid argument", EILSEQ) + "\r\n");
  EXPECT_EQ(o.status, 1);
}
