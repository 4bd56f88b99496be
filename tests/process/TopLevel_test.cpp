// The top-level run, tested as a process: the scenario program is started
// with a chosen first word of its command line, and its exact output, report
// and status checked.
#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "Platform/Platform.hpp"
#include "ProcessTest.hpp"

using namespace plix;

namespace fs = std::filesystem;

namespace {

using testsupport::Launch;
using testsupport::lines;
using testsupport::Outcome;
using testsupport::run;
using testsupport::Running;
using testsupport::Stdout;
using testsupport::withMessage;

class TopLevelRun : public testsupport::ProcessTest {};

const std::string middleReportText =
    "called PlixUtil.middle on empty list.\n"
    "CallStack (from HasCallStack):\n"
    "  error, called at src\\PlixUtil:23:13 in Plix22-0.1.0.0-9qJntPG1QJFLB8WCjWGsJC:PlixUtil";

}  // namespace

TEST_F(TopLevelRun, EachFailureKindEndsWithItsReportAndStatusOne) {
  struct Row {
    std::string scenario;
    std::string out;
    std::string err;
  };
  const std::vector<Row> rows = {
      {"top-pattern-first2", "", "prog: src\\PlixUtil:40:1-27: Non-exhaustive patterns in function first2\n\n"},
      {"top-pattern-no-bar", "", "prog: here: Non-exhaustive patterns in\n\n"},
      {"top-error-middle", "", "prog: " + middleReportText + "\n"},
      {"top-list-head", "", "prog: Prelude.head: empty list\n"},
      {"top-open-input", "", "prog: " + withMessage("data/day10.txt: openFile: does not exist", ENOENT) + "\n"},
      // Output handed over before the failure comes first, flushed whole.
      {"top-output-then-failure", "partial line\nno line end", "prog: Prelude.last: empty list\n"},
      {"top-dependency-loop", "", "prog: <<loop>>\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.scenario);
    const Outcome o = run(scenario(row.scenario));
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.out, lines(row.out));
    EXPECT_EQ(o.err, lines(row.err));
  }
}

TEST_F(TopLevelRun, ProgramNameIsTheFirstWordAfterItsLastSeparator) {
  const std::vector<std::pair<std::string, std::string>> names = {
      {"C:\\tools\\prog.exe", "prog.exe"},
      {"prog", "prog"},
      {"dir/sub\\prog", "prog"},
      {"\\prog", "\\prog"},
      {"dir\\", ""},
      {"/usr/local/bin/day11", "day11"},
  };
  for (const auto& [argv0, name] : names) {
    SCOPED_TRACE(argv0);
    Launch launch = scenario("top-list-head");
    launch.argv0 = argv0;
    const Outcome o = run(launch);
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.err, lines(name + ": Prelude.head: empty list\n"));
  }
}

TEST_F(TopLevelRun, CompleteRunFlushesItsOutputAndEndsWithZero) {
  Outcome o = run(scenario("top-write"));
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.out, lines("first line\nsecond line\nno line end"));
  EXPECT_EQ(o.err, "");

  o = run(scenario("top-write-much"));
  EXPECT_EQ(o.status, 0);
  std::string much;
  for (int i = 0; i < 10'000; ++i) much += lines(std::string(99, 'x') + "\n");
  EXPECT_TRUE(o.out == much) << o.out.size() << " bytes";
  EXPECT_EQ(o.err, "");
}

TEST_F(TopLevelRun, OpeningTheInputFile) {
  fs::create_directory(dir_ / "data");
  fs::permissions(dir_ / "data", fs::perms(0755));
  fs::create_directory(dir_ / "data" / "day10.txt");
  Outcome o = run(scenario("top-open-input"));
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.out, "");
  EXPECT_EQ(o.err, lines("prog: " + withMessage("data/day10.txt: openFile: permission denied", EACCES) + "\n"));

  fs::remove(dir_ / "data" / "day10.txt");
  std::ofstream(dir_ / "data" / "day10.txt") << "never read";
  o = run(scenario("top-open-input"));
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.out, lines("opened\n"));
  EXPECT_EQ(o.err, "");
}

TEST_F(TopLevelRun, BrokenPipeOnStandardOutputEndsWithZeroAndNoReport) {
  for (const std::string name : {"top-write", "top-write-much"}) {
    SCOPED_TRACE(name);
    Launch launch = scenario(name);
    launch.stdoutTo = Stdout::closedPipe;
    const Outcome o = run(launch);
    EXPECT_EQ(o.signal, 0) << "no death by SIGPIPE";
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.err, "");
  }
  // Another failure is still reported; the failed flush before it changes nothing.
  Launch launch = scenario("top-output-then-failure");
  launch.stdoutTo = Stdout::closedPipe;
  Outcome o = run(launch);
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.err, lines("prog: Prelude.last: empty list\n"));

  // A report that cannot be written changes nothing either.
  launch.stdoutTo = Stdout::pipe;
  launch.stderrClosed = true;
  o = run(launch);
  EXPECT_EQ(o.signal, 0);
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.out, lines("partial line\nno line end"));
}

TEST_F(TopLevelRun, ConsoleInterruptionEndsWith252AndNoReport) {
  Running running(scenario("top-long-computation"));
  ASSERT_TRUE(running.awaitOutput(lines("started\n")));
  running.interrupt();
  const Outcome o = running.finish();
  EXPECT_EQ(o.signal, 0);
  EXPECT_EQ(o.status, 252);
  EXPECT_EQ(o.out, lines("started\npending")) << "standard output is flushed";
  EXPECT_EQ(o.err, "");
}

// An interruption is taken at the next safe point: between two rounds, and
// inside a loop of the library as long as its count.
TEST_F(TopLevelRun, InterruptionIsTakenInsideLongLoops) {
  for (const std::string name : {"day11-interrupt-rounds", "util-rotate-huge-count"}) {
    SCOPED_TRACE(name);
    const Outcome o = run(scenario(name));
    EXPECT_EQ(o.signal, 0);
    EXPECT_EQ(o.status, 252);
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.err, "");
  }
}

TEST_F(TopLevelRun, RuntimeLimitsEndWithAOneLineReport) {
#ifdef PLIX_SANITIZED
  // AddressSanitizer owns these limits: it reports a failed allocation
  // itself and ends the process before the program can, and it writes
  // warnings of its own when the stack overflow is reported.
  GTEST_SKIP() << "the sanitizers own memory and stack limits";
#endif
  expectLimitEnds({
      {"top-out-of-memory-huge", platform::outOfMemoryStatus, "prog: out of memory\n"},
      {"top-out-of-memory-gmp-huge", platform::outOfMemoryStatus, "prog: out of memory\n"},
      {"top-out-of-memory-terminate", platform::outOfMemoryStatus, "prog: out of memory\n"},
      {"top-stack-overflow", platform::stackOverflowStatus, "prog: stack overflow\n"},
  });
}
