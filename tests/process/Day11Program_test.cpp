// The program `day11` and the simulation's scenarios, run as processes in a
// directory of their own, with their exact output, report and status checked.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>

#include "Days/StartingTroop.hpp"
#include "FlatRounds.hpp"
#include "ProcessTest.hpp"

namespace fs = std::filesystem;

namespace {

using testsupport::lines;
using testsupport::Outcome;
using testsupport::run;
using testsupport::withMessage;

class Day11Program : public testsupport::ProcessTest {
 protected:
  fs::path input() const { return dir_ / "data" / "day10.txt"; }
  void writeInput(const std::string& bytes) const {
    fs::create_directories(dir_ / "data");
    std::ofstream(input(), std::ios::binary) << bytes;
  }
};

// The program's name in its reports: the file name it was started by.
const std::string programName = fs::path(PLIX_DAY11).filename().string();

std::string answerLine() {
  return lines(std::to_string(flat::business(flat::counts(Days::Day11::startingTable, 10'000))) + "\n");
}

}  // namespace

TEST_F(Day11Program, PrintsTheAnswerLineWhateverTheInput) {
  // The file is opened and never read: its content makes no difference.
  for (const std::string& content : {std::string(), std::string("\xff\xfe\0\x01 not text", 14)}) {
    writeInput(content);
    const Outcome o = run(day11());
    EXPECT_EQ(o.out, answerLine());
    EXPECT_EQ(o.err, "");
    EXPECT_EQ(o.status, 0);
  }
}

TEST_F(Day11Program, InputThatCannotBeOpened) {
  Outcome o = run(day11());
  EXPECT_EQ(o.out, "");
  EXPECT_EQ(o.err, lines(programName + ": " + withMessage("data/day10.txt: openFile: does not exist", ENOENT) + "\n"));
  EXPECT_EQ(o.status, 1);

  fs::create_directories(input());
  o = run(day11());
  EXPECT_EQ(o.out, "");
  EXPECT_EQ(o.err,
            lines(programName + ": " + withMessage("data/day10.txt: openFile: permission denied", EACCES) + "\n"));
  EXPECT_EQ(o.status, 1);
}

TEST_F(Day11Program, RunAOpensTheInputAtEachCall) {
  writeInput("");
  Outcome o = run(scenario("day11-runA"));
  EXPECT_EQ(o.out, lines("75888\n"));
  EXPECT_EQ(o.err, "");
  EXPECT_EQ(o.status, 0);

  o = run(scenario("day11-runA-twice-file-gone"));
  EXPECT_EQ(o.out, lines("75888\n"));
  EXPECT_EQ(o.err, lines("prog: " + withMessage("data/day10.txt: openFile: does not exist", ENOENT) + "\n"));
  EXPECT_EQ(o.status, 1);
}
