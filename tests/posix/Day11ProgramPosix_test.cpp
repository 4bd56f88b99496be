// The program `day11` as a POSIX process: special files as its input, and a
// file it may not read.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "Days/StartingTroop.hpp"
#include "FlatRounds.hpp"
#include "ProcessTest.hpp"

namespace fs = std::filesystem;

namespace {

using testsupport::Launch;
using testsupport::Outcome;
using testsupport::run;

class Day11ProgramPosix : public testsupport::ProcessTest {
 protected:
  fs::path input() const { return dir_ / "data" / "day10.txt"; }
};

std::string answerLine() {
  return std::to_string(flat::business(flat::counts(Days::Day11::startingTable, 10'000))) + "\n";
}

}  // namespace

// The input file is opened, never read: an endless file, or a FIFO that
// nobody writes, does not hold the program up.
TEST_F(Day11ProgramPosix, SpecialFilesAsInputAreOpenedNotRead) {
  fs::create_directories(dir_ / "data");
  fs::create_symlink("/dev/zero", input());
  Outcome o = run(day11());
  EXPECT_EQ(o.out, answerLine());
  EXPECT_EQ(o.status, 0);

  fs::remove(input());
  ASSERT_EQ(mkfifo(input().c_str(), 0600), 0);
  Launch launch = day11();
  launch.patience = std::chrono::seconds(20);
  o = run(launch);
  EXPECT_EQ(o.out, answerLine());
  EXPECT_EQ(o.err, "");
  EXPECT_EQ(o.status, 0);
}

// A file that may not be read, as an unprivileged user (root reads all).
TEST_F(Day11ProgramPosix, UnreadableInputIsPermissionDenied) {
  fs::create_directories(dir_ / "data");
  fs::permissions(dir_ / "data", fs::perms(0755));
  std::ofstream(input()) << "x";
  fs::permissions(input(), fs::perms::none);
  Launch launch = day11();
  launch.unprivileged = true;
  const Outcome o = run(launch);
  EXPECT_EQ(o.out, "");
  EXPECT_EQ(o.err, "day11: data/day10.txt: openFile: permission denied (Permission denied)\n");
  EXPECT_EQ(o.status, 1);
}
