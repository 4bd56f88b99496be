// The program `day11` and the simulation's scenarios, run as processes in a
// directory of their own, with their exact output, report and status checked.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "../bench/FlatRounds.hpp"
#include "TestSupport.hpp"
#include "Days/Day11.hpp"

namespace fs = std::filesystem;

namespace {

struct Outcome {
  std::string out;
  std::string err;
  int status = -1;  // -1 after a signal
  std::chrono::steady_clock::duration took{};
};

// Runs `program` with `args` (argv[0] first) in `cwd`, as nobody when
// `unprivileged` and running as root, and collects both output streams.
Outcome run(const std::string& program, std::vector<std::string> args, const fs::path& cwd, bool unprivileged = false) {
  const auto started = std::chrono::steady_clock::now();
  const int exe = open(program.c_str(), O_RDONLY | O_CLOEXEC);
  int out[2], err[2];
  if (exe < 0 || pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) throw std::runtime_error("cannot start");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const std::string dir = cwd.string();
  const bool drop = unprivileged && geteuid() == 0;
  char* const envp[] = {nullptr};
  const pid_t pid = fork();
  if (pid == 0) {
    const int in = open("/dev/null", O_RDONLY);
    dup2(in, STDIN_FILENO);
    dup2(out[1], STDOUT_FILENO);
    dup2(err[1], STDERR_FILENO);
    if (chdir(dir.c_str()) != 0) _exit(120);
    if (drop && (setgroups(0, nullptr) != 0 || setresgid(65534, 65534, 65534) != 0 || setresuid(65534, 65534, 65534) != 0))
      _exit(121);
    fexecve(exe, argv.data(), envp);
    _exit(122);
  }
  close(exe);
  close(out[1]);
  close(err[1]);
  Outcome o;
  pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  std::string* sinks[2] = {&o.out, &o.err};
  for (int open = 2; open > 0;) {
    if (poll(fds, 2, -1) < 0) continue;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buf[4096];
      const ssize_t n = read(fds[i].fd, buf, sizeof buf);
      if (n > 0) {
        sinks[i]->append(buf, static_cast<std::size_t>(n));
      } else {
        close(fds[i].fd);
        fds[i].fd = -1;
        --open;
      }
    }
  }
  int status = 0;
  waitpid(pid, &status, 0);
  o.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  o.took = std::chrono::steady_clock::now() - started;
  return o;
}

class Day11Program : public testing::Test {
 protected:
  testsupport::TempDir tmp_{"day11"};

  fs::path input() const { return dir_ / "data" / "day10.txt"; }
  void writeInput(const std::string& bytes) const {
    fs::create_directories(dir_ / "data");
    std::ofstream(input(), std::ios::binary) << bytes;
  }
  Outcome day11(bool unprivileged = false) const { return run(PLIX_DAY11, {PLIX_DAY11}, dir_, unprivileged); }
  Outcome scenario(const std::string& name) const { return run(PLIX_SCENARIOS, {"prog", name}, dir_); }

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
  EXPECT_LT(o.took, std::chrono::seconds(5));
}
