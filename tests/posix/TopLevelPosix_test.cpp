// The top-level run as a POSIX process: signals, terminals, full devices,
// file permissions and resource limits.
#include <gtest/gtest.h>

#include <signal.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "Platform/Platform.hpp"
#include "ProcessTest.hpp"

using namespace plix;

namespace fs = std::filesystem;

namespace {

using testsupport::Launch;
using testsupport::Outcome;
using testsupport::run;
using testsupport::Running;
using testsupport::Stdout;
using testsupport::withMessage;

class TopLevelRunPosix : public testsupport::ProcessTest {};

}  // namespace

// As root every file can be read, so the case runs as nobody; the control
// row shows that nobody can reach the file when its mode allows.
TEST_F(TopLevelRunPosix, UnreadableInputFileIsPermissionDenied) {
  fs::create_directory(dir_ / "data");
  fs::permissions(dir_ / "data", fs::perms(0755));
  std::ofstream(dir_ / "data" / "day10.txt") << "secret";
  Launch launch = scenario("top-open-input");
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

// A full disk loses the answer: that is reported, not passed as success.
TEST_F(TopLevelRunPosix, StandardOutputThatCannotBeWrittenIsReported) {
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
    Launch launch = scenario(row.scenario);
    launch.stdoutTo = Stdout::devFull;
    const Outcome o = run(launch);
    EXPECT_EQ(o.status, row.status);
    EXPECT_EQ(o.err, row.err);
  }
}

// SIGQUIT and SIGHUP interrupt as SIGINT does.
TEST_F(TopLevelRunPosix, EachConsoleSignalEndsWith252AndNoReport) {
  for (const int sig : {SIGINT, SIGQUIT, SIGHUP}) {
    SCOPED_TRACE(strsignal(sig));
    Running running(scenario("top-long-computation"));
    ASSERT_TRUE(running.awaitOutput("started\n"));
    running.signal(sig);
    const Outcome o = running.finish();
    EXPECT_EQ(o.signal, 0);
    EXPECT_EQ(o.status, 252);
    EXPECT_EQ(o.out, "started\npending") << "standard output is flushed";
    EXPECT_EQ(o.err, "");
  }
}

TEST_F(TopLevelRunPosix, StandardOutputIsLineBufferedOnlyOnATerminal) {
  struct Row {
    Stdout to;
    std::string whileStopped;
  };
  for (const Row& row : {Row{Stdout::pipe, ""}, Row{Stdout::terminal, "first line\n"}}) {
    SCOPED_TRACE(row.to == Stdout::pipe ? "pipe" : "terminal");
    Launch launch = scenario("top-write-and-stop");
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

// Memory that really runs out, under an address-space limit the scenario sets.
TEST_F(TopLevelRunPosix, MemoryRunningOutEndsWithAOneLineReport) {
#ifdef PLIX_SANITIZED
  // AddressSanitizer owns these limits: it reports a failed allocation
  // itself and ends the process before the program can, and it writes
  // warnings of its own when the stack overflow is reported.
  GTEST_SKIP() << "the sanitizers own memory and stack limits";
#endif
  expectLimitEnds({
      {"top-out-of-memory", platform::outOfMemoryStatus, "prog: out of memory\n"},
      {"top-out-of-memory-gmp", platform::outOfMemoryStatus, "prog: out of memory\n"},
  });
}

// Some containers and CI runners cap the address space: the largest stack
// that can be had is reserved, guarded as ever.
TEST_F(TopLevelRunPosix, RuntimeLimitsHoldUnderACappedAddressSpace) {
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
    Launch launch = scenario(row.scenario);
    launch.addressSpaceLimit = std::uint64_t{2'000'000} * 1024;  // ulimit -v 2000000
    const Outcome o = run(launch);
    EXPECT_EQ(o.signal, 0);
    EXPECT_EQ(o.status, row.status);
    EXPECT_EQ(o.out, row.out);
    EXPECT_EQ(o.err, row.err);
  }
}

// Under nohup, or as a background job whose shell ignores SIGINT, the
// program does not take the signals the caller chose to ignore.
TEST_F(TopLevelRunPosix, ConsoleSignalsIgnoredAtStartStayIgnored) {
  for (const int sig : {SIGINT, SIGQUIT, SIGHUP}) {
    SCOPED_TRACE(strsignal(sig));
    fs::remove(dir_ / "go");
    Launch launch = scenario("top-wait-for-go");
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
TEST_F(TopLevelRunPosix, AFileSizeLimitIsAFailedWrite) {
  Launch launch = scenario("top-write");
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
