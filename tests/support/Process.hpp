// Starting a program of this project as a child process, with a chosen first
// word of its command line, working directory and standard output, and
// collecting its exact output, report and exit status. One implementation
// per system (posix/, windows/); the options marked POSIX or Windows are
// only there.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

namespace fs = std::filesystem;

enum class Stdout {
  pipe,
  closedPipe,  // a pipe whose reading end is closed before the program starts
  file,        // `Launch::stdoutFile`
  devFull,     // POSIX: /dev/full, where every write fails with ENOSPC
  terminal,    // POSIX: a pseudo terminal
};

struct Launch {
  std::string program = PLIX_SCENARIOS;
  std::string argv0 = "prog";
  std::vector<std::string> args;  // after argv[0]; for the scenario program, the scenario's name
  Stdout stdoutTo = Stdout::pipe;
  fs::path stdoutFile;
  bool stderrClosed = false;  // standard error a pipe whose reading end is closed
  fs::path cwd = fs::temp_directory_path();
  std::chrono::seconds patience{60};  // longest wait for output or the end

  // POSIX only.
  bool unprivileged = false;            // as nobody (65534) when run as root
  std::vector<int> ignoredSignals;      // ignored when the program starts, as nohup does
  std::uint64_t addressSpaceLimit = 0;  // bytes, as ulimit -v sets it; 0: none
  std::uint64_t fileSizeLimit = 0;      // bytes, as ulimit -f sets it; 0: none

  // Windows only. Without it the program has a hidden console of its own,
  // where interrupt() reaches it alone.
  bool withoutConsole = false;  // no console at all (DETACHED_PROCESS): it cannot be interrupted
};

struct Outcome {
  std::string out;
  std::string err;
  int status = -1;  // exit status, or -1 after a signal or a hang
  int signal = 0;   // POSIX: the signal that ended it, if one did
};

// A started program. Reads its standard output and standard error as they
// come, so it never blocks on a full pipe; killed if it is still running
// when dropped.
class Running {
 public:
  explicit Running(const Launch& launch);
  ~Running();
  Running(const Running&) = delete;
  Running& operator=(const Running&) = delete;

  // Reads until standard output holds `marker`; false if it never does.
  bool awaitOutput(const std::string& marker);
  // The console's interruption: Ctrl-C.
  void interrupt();
  // Reads both streams to their end and waits for the exit.
  Outcome finish();

  // POSIX only.
  void signal(int sig);
  bool awaitStop();  // until the program has stopped itself
  const std::string& outputSoFar();

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

Outcome run(const Launch& launch);

// Text as a program of this project writes it: each '\n' as the platform's
// line end.
std::string lines(std::string_view text);

}  // namespace testsupport
