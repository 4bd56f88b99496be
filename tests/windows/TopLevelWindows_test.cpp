// The program and the top-level run as Windows processes: line ends checked
// byte for byte (the common tests' lines() takes the line end from the
// platform itself), first words the command line must quote, and a Ctrl-C
// that reaches one program only.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "Days/StartingTroop.hpp"
#include "FlatRounds.hpp"
#include "ProcessTest.hpp"

namespace fs = std::filesystem;

namespace {

using testsupport::Launch;
using testsupport::Outcome;
using testsupport::run;
using testsupport::Running;

class TopLevelRunWindows : public testsupport::ProcessTest {};

}  // namespace

TEST_F(TopLevelRunWindows, Day11EndsItsAnswerAndItsReportsWithCrLf) {
  const fs::path input = dir_ / "data" / "day10.txt";
  Outcome o = run(day11());
  EXPECT_EQ(o.out, "");
  EXPECT_EQ(o.err, "day11.exe: data/day10.txt: openFile: does not exist (No such file or directory)\r\n");
  EXPECT_EQ(o.status, 1);

  fs::create_directories(input);
  o = run(day11());
  EXPECT_EQ(o.out, "");
  EXPECT_EQ(o.err, "day11.exe: data/day10.txt: openFile: permission denied (Permission denied)\r\n");
  EXPECT_EQ(o.status, 1);

  fs::remove(input);
  std::ofstream(input) << "never read";
  o = run(day11());
  EXPECT_EQ(o.out, std::to_string(flat::business(flat::counts(Days::Day11::startingTable, 10'000))) + "\r\n");
  EXPECT_EQ(o.err, "");
  EXPECT_EQ(o.status, 0);
}

TEST_F(TopLevelRunWindows, ReportsAndOutputEndEveryLineWithCrLf) {
  struct Row {
    std::string scenario;
    int status;
    std::string out;
    std::string err;
  };
  const std::vector<Row> rows = {
      // The empty last line of the report too.
      {"top-pattern-first2", 1, "", "prog: src\\PlixUtil:40:1-27: Non-exhaustive patterns in function first2\r\n\r\n"},
      {"top-error-middle", 1, "",
       "prog: called PlixUtil.middle on empty list.\r\nCallStack (from HasCallStack):\r\n"
       "  error, called at src\\PlixUtil:23:13 in Plix22-0.1.0.0-9qJntPG1QJFLB8WCjWGsJC:PlixUtil\r\n"},
      {"top-output-then-failure", 1, "partial line\r\nno line end", "prog: Prelude.last: empty list\r\n"},
      // A report made ahead of its need, apart from the stream.
      {"top-out-of-memory-huge", 251, "before\r\n", "prog: out of memory\r\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.scenario);
    const Outcome o = run(scenario(row.scenario));
    EXPECT_EQ(o.status, row.status);
    EXPECT_EQ(o.out, row.out);
    EXPECT_EQ(o.err, row.err);
  }
}

// A first word with a blank arrives in quotes, which are no part of it.
TEST_F(TopLevelRunWindows, ProgramNameFromAQuotedFirstWord) {
  const std::vector<std::pair<std::string, std::string>> names = {
      {"C:\\Program Files\\tools\\prog.exe", "prog.exe"},
      {"my prog", "my prog"},
  };
  for (const auto& [argv0, name] : names) {
    SCOPED_TRACE(argv0);
    Launch launch = scenario("top-list-head");
    launch.argv0 = argv0;
    const Outcome o = run(launch);
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.err, name + ": Prelude.head: empty list\r\n");
  }
}

// Each program has a console of its own: a Ctrl-C sent to one leaves the
// other running, and this process too.
TEST_F(TopLevelRunWindows, InterruptionReachesOnlyTheProgramItIsSentTo) {
  Running waiting(scenario("top-wait-for-go"));
  Running interrupted(scenario("top-long-computation"));
  ASSERT_TRUE(waiting.awaitOutput("started\r\n"));
  ASSERT_TRUE(interrupted.awaitOutput("started\r\n"));
  interrupted.interrupt();
  Outcome o = interrupted.finish();
  EXPECT_EQ(o.status, 252);

  std::ofstream(dir_ / "go") << "";
  o = waiting.finish();
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.out, "started\r\nfinished\r\n");
  EXPECT_EQ(o.err, "");
}
