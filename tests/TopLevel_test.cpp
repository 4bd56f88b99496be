// The top-level run, tested as a process: the scenario program is started
// with a chosen argv[0] and standard output on a pipe, a closed pipe,
// /dev/full or a terminal, and its exact output, report and status checked.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "Failure/Failure.hpp"
#include "ProcessRun.hpp"
#include "TestSupport.hpp"
#include "Platform/Platform.hpp"
#include "Main/TopLevel.hpp"

using namespace plix;
namespace fs = std::filesystem;

namespace {

using testsupport::Launch;
using testsupport::Outcome;
using testsupport::Running;
using testsupport::run;
using testsupport::Stdout;

std::string withMessage(const std::string& text, int errorNumber) {
  return text + " (" + std::strerror(errorNumber) + ")";
}

// A working directory of its own for each test, open to everyone.
class TopLevelRun : public testing::Test {
 protected:
  testsupport::TempDir tmp_{"toplevel"};

  Launch in(const std::string& scenario) {
    Launch launch;
    launch.args = {scenario};
    launch.cwd = dir_;
    return launch;
  }

  const fs::path dir_ = tmp_.path();
};

const std::string middleReportText =
    "called PlixUtil.middle on empty list.\n"
    "CallStack (from HasCallStack):\n"
    "  error, called at src\\PlixUtil:23:13 in Plix22-0.1.0.0-9qJntPG1QJFLB8WCjWGsJC:PlixUtil";

}  // namespace

TEST(FailureReport, LineEndsFollowTheConventionInsideTheTextToo) {
  const Failure middle(ErrorCall{"called PlixUtil.middle on empty list.",
                                 {{"error", "Plix22-0.1.0.0-9qJntPG1QJFLB8WCjWGsJC", "PlixUtil", "src\\PlixUtil", 23,
                                   13, 23, 64}}});
  const Failure first2(PatternFailure{"src\\PlixUtil:40:1-27|function first2"});
  EXPECT_EQ(platform::encodeLineEnds(failureReport("prog.exe", middle), platform::LineEnds::lf),
            "prog.exe: " + middleReportText + "\n");
  EXPECT_EQ(platform::encodeLineEnds(failureReport("prog.exe", middle), platform::LineEnds::crlf),
            "prog.exe: called PlixUtil.middle on empty list.\r\n"
            "CallStack (from HasCallStack):\r\n"
            "  error, called at src\\PlixUtil:23:13 in Plix22-0.1.0.0-9qJntPG1QJFLB8WCjWGsJC:PlixUtil\r\n");
  EXPECT_EQ(platform::encodeLineEnds(failureReport("", first2), platform::LineEnds::crlf),
            ": src\\PlixUtil:40:1-27: Non-exhaustive patterns in function first2\r\n\r\n");
}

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
    const Outcome o = run(in(row.scenario));
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.out, row.out);
    EXPECT_EQ(o.err, row.err);
  }
}

TEST_F(TopLevelRun, ProgramNameIsTheFirstWordAfterItsLastSeparator) {
  const std::vector<std::pair<std::string, std::string>> names = {
      {"C:\\tools\\prog.exe", "prog.exe"}, {"prog", "prog"}, {"dir/sub\\prog", "prog"},
      {"\\prog", "\\prog"},                {"dir\\", ""},    {"/usr/local/bin/day11", "day11"},
  };
  for (const auto& [argv0, name] : names) {
    SCOPED_TRACE(argv0);
    Launch launch = in("top-list-head");
    launch.argv0 = argv0;
    const Outcome o = run(launch);
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.err, name + ": Prelude.head: empty list\n");
  }
}

TEST_F(TopLevelRun, CompleteRunFlushesItsOutputAndEndsWithZero) {
  Outcome o = run(in("top-write"));
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.out, "first line\nsecond line\nno line end");
  EXPECT_EQ(o.err, "");

  o = run(in("top-write-much"));
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.out.size(), 1'000'000u);
  EXPECT_EQ(o.err, "");
}

TEST_F(TopLevelRun, OpeningTheInputFile) {
  fs::create_directory(dir_ / "data");
  fs::permissions(dir_ / "data", fs::perms(0755));
  fs::create_directory(dir_ / "data" / "day10.txt");
  Outcome o = run(in("top-open-input"));
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.out, "");
  EXPECT_EQ(o.err, "prog: " + withMessage("data/day10.txt: openFile: permission denied", EACCES) + "\n");

  fs::remove(dir_ / "data" / "day10.txt");
  std::ofstream(dir_ / "data" / "day10.txt") << "never read";
  o = run(in("top-open-input"));
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.out, "opened\n");
  EXPECT_EQ(o.err, "");
}

// As root every file can be read, so the case runs as nobody; the control
// row shows that nobody can reach the file when its mode allows.
TEST_F(TopLevelRun, UnreadableInputFileIsPermissionDenied) {
  fs::create_directory(dir_ / "data");
  fs::permissions(dir_ / "data", fs::perms(0755));
  std::ofstream(dir_ / "data" / "day10.txt") << "secret";
  Launch launch = in("top-open-input");
  launch.unprivileged = true;

  fs::permissions(dir_ / "data" / "day10.txt", fs::perms(0644));
  Outcome o = run(launch);
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.out, "opened\n");

  fs::permissions(dir_ / "data" / "day10.txt", fs::perms::none);
  o = run(launch);
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.out, "");
  EXPECT_EQ(o.err, "prog: " + withMessage("data/day10.txt: openFile: permission denied", EACCES) + "\n");
}

TEST_F(TopLevelRun, BrokenPipeOnStandardOutputEndsWithZeroAndNoReport) {
  for (const std::string scenario : {"top-write", "top-write-much"}) {
    SCOPED_TRACE(scenario);
    Launch launch = in(scenario);
    launch.stdoutTo = Stdout::closedPipe;
    const Outcome o = run(launch);
    EXPECT_EQ(o.signal, 0) << "no death by SIGPIPE";
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.err, "");
  }
  // Another failure is still reported; the failed flush before it changes nothing.
  Launch launch = in("top-output-then-failure");
  launch.stdoutTo = Stdout::closedPipe;
  Outcome o = run(launch);
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.err, "prog: Prelude.last: empty list\n");

  // A report that cannot be written changes nothing either.
  launch.stdoutTo = Stdout::pipe;
  launch.stderrClosed = true;
  o = run(launch);
  EXPECT_EQ(o.signal, 0);
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.out, "partial line\nno line end");
}

// A full disk loses the answer: that is reported, not passed as success.
TEST_F(TopLevelRun, StandardOutputThatCannotBeWrittenIsReported) {
  const std::string full = "prog: " + withMessage("<stdout>: resource exhausted", ENOSPC) + "\n";
  struct Row {
    std::string scenario;
    int status;
    std::string err;
  };
  const std::vector<Row> rows = {
      {"top-write", 1, full},       // at the final flush
      {"top-write-much", 1, full},  // while the entry runs
      {"top-complete", 0, ""},      // nothing to write, nothing lost
      {"top-output-then-failure", 1, "prog: Prelude.last: empty list\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.scenario);
    Launch launch = in(row.scenario);
    launch.stdoutTo = Stdout::devFull;
    const Outcome o = run(launch);
    EXPECT_EQ(o.status, row.status);
    EXPECT_EQ(o.err, row.err);
  }
}

TEST_F(TopLevelRun, ConsoleInterruptionEndsWith252AndNoReport) {
  for (const int sig : {SIGINT, SIGQUIT, SIGHUP}) {
    SCOPED_TRACE(strsignal(sig));
    Running running(in("top-long-computation"));
    ASSERT_TRUE(running.awaitOutput("started\n"));
    running.signal(sig);
    const Outcome o = running.finish();
    EXPECT_EQ(o.signal, 0);
    EXPECT_EQ(o.status, 252);
    EXPECT_EQ(o.out, "started\npending") << "standard output is flushed";
    EXPECT_EQ(o.err, "");
  }
}

TEST_F(TopLevelRun, StandardOutputIsLineBufferedOnlyOnATerminal) {
  struct Row {
    Stdout to;
    std::string whileStopped;
  };
  for (const Row& row : {Row{Stdout::pipe, ""}, Row{Stdout::terminal, "first line\n"}}) {
    SCOPED_TRACE(row.to == Stdout::pipe ? "pipe" : "terminal");
    Launch launch = in("top-write-and-stop");
    launch.stdoutTo = row.to;
    Running running(launch);
    ASSERT_TRUE(running.awaitStop());
    // A pipe passes bytes on at once; a terminal may take a moment.
    if (!row.whileStopped.empty()) {
      EXPECT_TRUE(running.awaitOutput(row.whileStopped));
    }
    EXPECT_EQ(running.outputSoFar(), row.whileStopped);
    running.signal(SIGCONT);
    const Outcome o = running.finish();
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.out, "first line\npartial rest\n");
  }
}

TEST_F(TopLevelRun, RuntimeLimitsEndWithAOneLineReport) {
#ifdef PLIX_SANITIZED
  // AddressSanitizer owns these limits: it reports a failed allocation
  // itself and ends the process before the program can, and it writes
  // warnings of its own when the stack overflow is reported.
  GTEST_SKIP() << "the sanitizers own memory and stack limits";
#endif
  struct Row {
    std::string scenario;
    int status;
    std::string err;
  };
  const std::vector<Row> rows = {
      {"top-out-of-memory", platform::outOfMemoryStatus, "prog: out of memory\n"},
      {"top-out-of-memory-gmp", platform::outOfMemoryStatus, "prog: out of memory\n"},
      {"top-out-of-memory-terminate", platform::outOfMemoryStatus, "prog: out of memory\n"},
      {"top-stack-overflow", platform::stackOverflowStatus, "prog: stack overflow\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.scenario);
    const Outcome o = run(in(row.scenario));
    EXPECT_EQ(o.signal, 0) << "no core dump";
    EXPECT_EQ(o.status, row.status);
    EXPECT_EQ(o.out, "before\n");
    EXPECT_EQ(o.err, row.err);
  }
}

// Some containers and CI runners cap the address space: the largest stack
// that can be had is reserved, guarded as ever.
TEST_F(TopLevelRun, RuntimeLimitsHoldUnderACappedAddressSpace) {
#ifdef PLIX_SANITIZED
  GTEST_SKIP() << "the sanitizers reserve more address space than the cap allows";
#endif
  struct Row {
    std::string scenario;
    int status;
    std::string out;
    std::string err;
  };
  const std::vector<Row> rows = {
      {"top-deep-chain", 0, "200000\n", ""},
      {"top-stack-overflow", platform::stackOverflowStatus, "before\n", "prog: stack overflow\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.scenario);
    Launch launch = in(row.scenario);
    launch.addressSpaceLimit = rlim_t{2'000'000} * 1024;  // ulimit -v 2000000
    const Outcome o = run(launch);
    EXPECT_EQ(o.signal, 0);
    EXPECT_EQ(o.status, row.status);
    EXPECT_EQ(o.out, row.out);
    EXPECT_EQ(o.err, row.err);
  }
}

// Under nohup, or as a background job whose shell ignores SIGINT, the
// program does not take the signals the caller chose to ignore.
TEST_F(TopLevelRun, ConsoleSignalsIgnoredAtStartStayIgnored) {
  for (const int sig : {SIGINT, SIGQUIT, SIGHUP}) {
    SCOPED_TRACE(strsignal(sig));
    fs::remove(dir_ / "go");
    Launch launch = in("top-wait-for-go");
    launch.ignoredSignals = {sig};
    Running running(launch);
    ASSERT_TRUE(running.awaitOutput("started\n"));
    running.signal(sig);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    std::ofstream(dir_ / "go") << "";
    const Outcome o = running.finish();
    EXPECT_EQ(o.signal, 0);
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.out, "started\nfinished\n");
    EXPECT_EQ(o.err, "");
  }
}

// Past the file-size limit a write fails with EFBIG, reported as any other
// failed write of standard output, instead of SIGXFSZ ending the process.
TEST_F(TopLevelRun, AFileSizeLimitIsAFailedWrite) {
  Launch launch = in("top-write");
  launch.stdoutTo = Stdout::file;
  launch.stdoutFile = dir_ / "out.txt";
  launch.fileSizeLimit = 4;
  const Outcome o = run(launch);
  EXPECT_EQ(o.signal, 0);
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.err, "prog: " + withMessage("<stdout>: permission denied", EFBIG) + "\n");
  std::ifstream written(launch.stdoutFile);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(written), {}), "firs");
}

// Setting up a rotation by a huge count is a loop as long as the count; the
// interruption is taken inside it, long before memory runs out.
TEST_F(TopLevelRun, LongLoopsOfTheLibraryReachSafePoints) {
  const Outcome o = run(in("util-rotate-huge-count"));
  EXPECT_EQ(o.signal, 0);
  EXPECT_EQ(o.status, 252);
  EXPECT_EQ(o.out, "");
  EXPECT_EQ(o.err, "");
}
