// The program `day11` and the simulation's scenarios, run as processes in a
// directory of their own, with their exact output, report and status checked.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "FlatRounds.hpp"
#include "ProcessRun.hpp"
#include "TestSupport.hpp"
#include "Days/Day11.hpp"

namespace fs = std::filesystem;

namespace {

using testsupport::Launch;
using testsupport::Outcome;
using testsupport::run;

class Day11Program : public testing::Test {
 protected:
  testsupport::TempDir tmp_{"day11"};

  fs::path input() const { return dir_ / "data" / "day10.txt"; }
  void writeInput(const std::string& bytes) const {
    fs::create_directories(dir_ / "data");
    std::ofstream(input(), std::ios::binary) << bytes;
  }
  Outcome day11(bool unprivileged = false) const {
    Launch launch;
    launch.program = launch.argv0 = PLIX_DAY11;
    launch.cwd = dir_;
    launch.unprivileged = unprivileged;
    return run(launch);
  }
  Outcome scenario(const std::string& name) const {
    Launch launch;
    launch.args = {name};
    launch.cwd = dir_;
    return run(launch);
  }

  const fs::path dir_ = tmp_.path();
};

std::string answerLine() {
  return std::to_string(flat::business(flat::counts(Days::Day11::startingTable, 10'000))) + "\n";
}

}  // namespace

TEST_F(Day11Program, PrintsTheAnswerLineWhateverTheInput) {
  // The file is opened and never read: its content makes no difference, and
  // an endless one would never end a read.
  for (const std::string& content : {std::string(), std::string("\xff\xfe\0\x01 not text", 14)}) {
    writeInput(content);
    const Outcome o = day11();
    EXPECT_EQ(o.out, answerLine());
    EXPECT_EQ(o.err, "");
    EXPECT_EQ(o.status, 0);
  }
  fs::remove(input());
  fs::create_symlink("/dev/zero", input());
  const Outcome o = day11();
  EXPECT_EQ(o.out, answerLine());
  EXPECT_EQ(o.status, 0);
}

TEST_F(Day11Program, InputThatCannotBeOpened) {
  Outcome o = day11();
  EXPECT_EQ(o.out, "");
  EXPECT_EQ(o.err, "day11: data/day10.txt: openFile: does not exist (No such file or directory)\n");
  EXPECT_EQ(o.status, 1);

  const std::string denied = "day11: data/day10.txt: openFile: permission denied (Permission denied)\n";
  fs::create_directories(input());
  o = day11();
  EXPECT_EQ(o.out, "");
  EXPECT_EQ(o.err, denied);
  EXPECT_EQ(o.status, 1);

  // A file that may not be read, as an unprivileged user (root reads all).
  fs::remove(input());
  writeInput("x");
  fs::permissions(input(), fs::perms::none);
  o = day11(true);
  EXPECT_EQ(o.out, "");
  EXPECT_EQ(o.err, denied);
  EXPECT_EQ(o.status, 1);
}

TEST_F(Day11Program, RunAOpensTheInputAtEachCall) {
  writeInput("");
  Outcome o = scenario("day11-runA");
  EXPECT_EQ(o.out, "75888\n");
  EXPECT_EQ(o.err, "");
  EXPECT_EQ(o.status, 0);

  o = scenario("day11-runA-twice-file-gone");
  EXPECT_EQ(o.out, "75888\n");
  EXPECT_EQ(o.err, "prog: data/day10.txt: openFile: does not exist (No such file or directory)\n");
  EXPECT_EQ(o.status, 1);
}

TEST_F(Day11Program, InterruptionIsTakenBetweenRounds) {
  const Outcome o = scenario("day11-interrupt-rounds");
  EXPECT_EQ(o.out, "");
  EXPECT_EQ(o.err, "");
  EXPECT_EQ(o.status, 252);
}

// The input file is opened, never read: a FIFO that nobody writes does not
// hold the program up.
TEST_F(Day11Program, AFifoAsInputDoesNotBlockTheOpen) {
  fs::create_directories(dir_ / "data");
  ASSERT_EQ(mkfifo(input().c_str(), 0600), 0);
  Launch launch;
  launch.program = launch.argv0 = PLIX_DAY11;
  launch.cwd = dir_;
  launch.patience = std::chrono::seconds(20);
  const Outcome o = run(launch);
  EXPECT_EQ(o.out, answerLine());
  EXPECT_EQ(o.err, "");
  EXPECT_EQ(o.status, 0);
}
