// A fixture for tests that start programs of this project: each test has a
// working directory of its own, open to everyone.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "Process.hpp"
#include "TestSupport.hpp"

namespace testsupport {

class ProcessTest : public testing::Test {
 protected:
  // The scenario program running `scenario` in the test's directory.
  Launch scenario(const std::string& name) const {
    Launch launch;
    launch.args = {name};
    launch.cwd = dir_;
    return launch;
  }
  // The program itself, started by its own path, in the test's directory.
  Launch day11() const {
    Launch launch;
    launch.program = launch.argv0 = PLIX_DAY11;
    launch.cwd = dir_;
    return launch;
  }

  // A scenario that writes "before" and then ends at one of the runtime's
  // limits, with a one-line report.
  struct LimitEnd {
    std::string scenario;
    int status;
    std::string report;
  };
  void expectLimitEnds(const std::vector<LimitEnd>& ends) const {
    for (const LimitEnd& end : ends) {
      SCOPED_TRACE(end.scenario);
      const Outcome o = run(scenario(end.scenario));
      EXPECT_EQ(o.signal, 0) << "no core dump";
      EXPECT_EQ(o.status, end.status);
      EXPECT_EQ(o.out, lines("before\n"));
      EXPECT_EQ(o.err, lines(end.report));
    }
  }

  TempDir tmp_{"process"};
  const fs::path dir_ = tmp_.path();
};

// Runs the scenario program, started as "scenarios", with the scenario
// `name` in `dir`, waiting at most `patience` for it to end.
inline Outcome runScenario(const fs::path& dir, const std::string& name,
                           std::chrono::seconds patience = std::chrono::seconds(30)) {
  Launch launch;
  launch.argv0 = "scenarios";
  launch.args = {name};
  launch.cwd = dir;
  launch.patience = patience;
  return run(launch);
}

// "<text> (<the platform's message for the error number>)"
inline std::string withMessage(const std::string& text, int errorNumber) {
  return text + " (" + std::strerror(errorNumber) + ")";
}

}  // namespace testsupport
