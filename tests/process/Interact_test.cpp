// The file-to-console runner as a process: what it writes, and a file it
// cannot open.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "FileTextSupport.hpp"
#include "Platform/Platform.hpp"
#include "ProcessTest.hpp"

using namespace plix;
namespace fs = std::filesystem;

namespace {

using testsupport::lines;
using testsupport::Outcome;
using testsupport::runScenario;

std::string report(const std::string& text) { return lines("scenarios: " + text + "\n"); }

class InteractRunner : public testsupport::InteractRunnerTest {};

}  // namespace

TEST_F(InteractRunner, WritesTheResultAndOneLineEnd) {
  expectWrites({
      {"empty file", "interactF-identity", "", "\n"},
      {"last line without a line end", "interactF-identity", "a\nlast", "a\nlast\n"},
      {"only the first line needed", "interactF-upToLineEnd", "one\ntwo\n", "one\n"},
      {"function applied once the file is open", "interactF-marked", "x", "[applied]x\n"},
  });
}

TEST_F(InteractRunner, CannotOpenItsFile) {
  // Missing: no output, and the function (which would write a mark) never runs.
  Outcome run = runScenario(dir_, "interactF-marked");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, report("input.txt: openFile: does not exist (" + platform::errorMessage(ENOENT) + ")"));

  fs::create_directory(dir_ / "input.txt");
  run = runScenario(dir_, "interactF-marked");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, report("input.txt: openFile: permission denied (" + platform::errorMessage(EACCES) + ")"));
}
