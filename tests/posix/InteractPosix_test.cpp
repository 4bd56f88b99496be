// The file-to-console runner as a POSIX process: UTF-8 text, and FIFOs read
// only as far as the result needs.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "FileTextSupport.hpp"
#include "ProcessTest.hpp"

using namespace plix;
namespace fs = std::filesystem;

namespace {

using testsupport::hGetContentsFailure;
using testsupport::Outcome;
using testsupport::runScenario;

std::string report(const std::string& text) { return "scenarios: " + text + "\n"; }

class InteractRunnerPosix : public testsupport::InteractRunnerTest {};

}  // namespace

TEST_F(InteractRunnerPosix, WritesUtf8AndLineEndsUnchanged) {
  expectWrites({
      {"CR LF lines pass through unchanged here", "interactF-identity", "a\r\nb\r\n", "a\r\nb\r\n\n"},
      {"multi-byte characters round trip", "interactF-identity", "\xc3\xa9\xe2\x98\x83\xf0\x9d\x84\x9e",
       "\xc3\xa9\xe2\x98\x83\xf0\x9d\x84\x9e\n"},
      {"function ignoring its text, undecodable file", "interactF-ignore", "\xff\xfe", "ignored \xe2\x98\x83\n"},
  });
}

TEST_F(InteractRunnerPosix, WritesUpToAnUndecodableByteThenReports) {
  file("input.txt",
       "ab\n\xff"
       "cd");
  const Outcome run = runScenario(dir_, "interactF-identity");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "ab\n");
  EXPECT_EQ(run.err, report(hGetContentsFailure("input.txt", "invalid argument", EILSEQ)));
}

TEST_F(InteractRunnerPosix, ReadsAPipeOnlyAsFarAsTheResultNeeds) {
  // The writer stays open throughout: reading past what was written would
  // wait for it, and the run would not end.
  const std::string fifo = (dir_ / "input.txt").string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const int writer = open(fifo.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(writer, 0);

  Outcome run = runScenario(dir_, "interactF-ignore", std::chrono::seconds(20));
  EXPECT_EQ(run.status, 0) << "nothing is read for a function that ignores its text";
  EXPECT_EQ(run.out, "ignored \xe2\x98\x83\n");

  const std::string written = "first line\nsecond, and more to come";
  ASSERT_EQ(write(writer, written.data(), written.size()), static_cast<ssize_t>(written.size()));
  run = runScenario(dir_, "interactF-upToLineEnd", std::chrono::seconds(20));
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "first line\n");
  EXPECT_EQ(run.err, "");
  close(writer);
}

// A FIFO is read as a FIFO's reader expects: the first read waits for a
// writer, even one that comes after the program has started.
TEST_F(InteractRunnerPosix, AFifoWaitsForItsWriter) {
  const std::string fifo = (dir_ / "input.txt").string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  testsupport::Launch launch;
  launch.args = {"interactF-identity"};
  launch.cwd = dir_;
  testsupport::Running running(launch);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  // Read and write, so that the open never waits, whatever the program did.
  const int writer = open(fifo.c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(writer, 0);
  ASSERT_EQ(write(writer, "late\n", 5), 5);
  close(writer);
  const Outcome run = running.finish();
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "late\n\n");
  EXPECT_EQ(run.err, "");
}
