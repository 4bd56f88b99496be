// Starting a program of this project as a POSIX child process: fork, then
// exec by descriptor, with its streams on pipes, a pseudo terminal or files.
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <stdexcept>

#include "Platform/Platform.hpp"
#include "Process.hpp"

namespace testsupport {

namespace {
using Clock = std::chrono::steady_clock;
}  // namespace

// Owns the child, the parent's ends of its streams and the text read so far. Nothing reads in the
// background: output moves only when one of the waiting methods calls pump(), all on the caller's
// thread.
struct Running::Impl {
  explicit Impl(const Launch& launch) : patience_(launch.patience) {
    const int program = open(launch.program.c_str(), O_RDONLY | O_CLOEXEC);
    int outPipe[2] = {-1, -1};
    int errPipe[2] = {-1, -1};
    // Close-on-exec on each descriptor keeps it out of any program started from this process; the
    // child gets its three streams through dup2 alone.
    if (program < 0 || pipe2(errPipe, O_CLOEXEC) != 0) throw std::runtime_error("cannot prepare the program");
    int childOut = -1;
    switch (launch.stdoutTo) {
      case Stdout::pipe:
      case Stdout::closedPipe:
        if (pipe2(outPipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
        childOut = outPipe[1];
        if (launch.stdoutTo == Stdout::closedPipe) {
          close(outPipe[0]);  // nobody will ever read
        } else {
          outFd_ = outPipe[0];
        }
        break;
      // For a device or a file outFd_ stays -1, so nothing is collected and Outcome::out is empty.
      case Stdout::devFull: childOut = open("/dev/full", O_WRONLY | O_CLOEXEC); break;
      case Stdout::file:
        childOut = open(launch.stdoutFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        break;
      case Stdout::terminal: {
        outFd_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (outFd_ < 0 || grantpt(outFd_) != 0 || unlockpt(outFd_) != 0) throw std::runtime_error("no terminal");
        childOut = open(ptsname(outFd_), O_RDWR | O_NOCTTY | O_CLOEXEC);
        // Raw mode turns off output processing, which would otherwise make "\r\n" of each "\n". It
        // is set before the fork, so it already holds for the child's first byte.
        termios raw{};
        tcgetattr(childOut, &raw);
        cfmakeraw(&raw);  // bytes pass unchanged
        tcsetattr(childOut, TCSANOW, &raw);
        break;
      }
    }
    const int devNull = open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (childOut < 0 || devNull < 0) throw std::runtime_error("cannot open the program's streams");

    // Everything the child needs is ready before fork: after it, the child
    // only makes system calls.
    std::vector<std::string> args = {launch.argv0};
    args.insert(args.end(), launch.args.begin(), launch.args.end());
    std::vector<char*> argv;
    // The pointers lead into the strings of `args`, which must not change from here on. With argv0
    // "prog" and one argument "x" the array is "prog", "x", null.
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const std::string cwd = launch.cwd.string();
    const bool dropPrivileges = launch.unprivileged && geteuid() == 0;
    // A limit of 0 becomes RLIM_INFINITY, for which the child skips setrlimit and keeps the limit
    // it inherited.
    const rlim_t asLimit = launch.addressSpaceLimit ? launch.addressSpaceLimit : RLIM_INFINITY;
    const rlimit addressSpace{asLimit, asLimit};
    const rlim_t fsLimit = launch.fileSizeLimit ? launch.fileSizeLimit : RLIM_INFINITY;
    const rlimit fileSize{fsLimit, fsLimit};

    pid_ = fork();
    if (pid_ == 0) {
      // The signal mask and ignored signals survive an exec, so both are reset first; otherwise
      // the program would start with whatever the test process had set.
      sigset_t none;
      sigemptyset(&none);
      sigprocmask(SIG_SETMASK, &none, nullptr);
      for (int s = 1; s < NSIG; ++s) ::signal(s, SIG_DFL);
      for (int s : launch.ignoredSignals) ::signal(s, SIG_IGN);
      // Setup failures end in _exit, which runs none of the exit handlers copied from the parent.
      // They appear as the exit status: 123 for a limit, 120 the directory, 121 the privileges,
      // 122 the exec.
      if (addressSpace.rlim_cur != RLIM_INFINITY && setrlimit(RLIMIT_AS, &addressSpace) != 0) _exit(123);
      if (fileSize.rlim_cur != RLIM_INFINITY && setrlimit(RLIMIT_FSIZE, &fileSize) != 0) _exit(123);
      // The copies made by dup2 lack the close-on-exec flag, so these three stay open in the
      // program.
      dup2(devNull, STDIN_FILENO);
      dup2(childOut, STDOUT_FILENO);
      dup2(errPipe[1], STDERR_FILENO);
      if (chdir(cwd.c_str()) != 0) _exit(120);
      // Groups go first and the user last: once the user is no longer root, the process may not
      // change its groups.
      if (dropPrivileges &&
          (setgroups(0, nullptr) != 0 || setresgid(65534, 65534, 65534) != 0 || setresuid(65534, 65534, 65534) != 0))
        _exit(121);
      // By descriptor: the binary's directories need not be open to nobody.
      fexecve(program, argv.data(), environ);
      _exit(122);
    }
    close(program);
    close(childOut);
    close(devNull);
    // A pipe ends only when its last writing end is closed. If the parent kept this one, finish()
    // would wait for the end until its patience ran out.
    close(errPipe[1]);
    errFd_ = errPipe[0];
    if (launch.stderrClosed) {
      close(errFd_);
      errFd_ = -1;
    }
    if (pid_ < 0) throw std::runtime_error("fork");
  }

  ~Impl() {
    // Once reaped, the process number may belong to another process, so it must not be killed
    // then. The wait after the kill leaves no zombie.
    if (pid_ > 0 && !reaped_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (outFd_ >= 0) close(outFd_);
    if (errFd_ >= 0) close(errFd_);
  }

  // Reads until standard output holds `marker`; false if it never does.
  bool awaitOutput(const std::string& marker) {
    const auto deadline = Clock::now() + patience_;
    // Searches all the output so far, so a marker split between two reads is found, and one that
    // has already arrived needs no wait.
    while (out_.find(marker) == std::string::npos) {
      if (Clock::now() > deadline || (outFd_ < 0 && errFd_ < 0)) return false;
      pump(100);
    }
    return true;
  }

  // Waits until the program has stopped itself.
  bool awaitStop() {
    const auto deadline = Clock::now() + patience_;
    while (Clock::now() < deadline) {
      int wstatus = 0;
      // WUNTRACED reports a stopped child as well as an ended one. Pumping between the checks
      // keeps the child from blocking on a full pipe before it stops.
      const pid_t r = waitpid(pid_, &wstatus, WUNTRACED | WNOHANG);
      if (r == pid_) return WIFSTOPPED(wstatus);
      pump(10);
    }
    return false;
  }

  // What standard output has delivered so far.
  const std::string& outputSoFar() {
    pump(0);
    return out_;
  }

  void signal(int sig) { kill(pid_, sig); }

  // Reads both streams to their end and waits for the exit.
  Outcome finish() {
    // One deadline covers both reading and exit. An exit with 3 gives status 3 and signal 0; death
    // by SIGINT leaves status -1 and sets signal to SIGINT. After a hang the outcome keeps its
    // defaults, without the collected text.
    const auto deadline = Clock::now() + patience_;
    while ((outFd_ >= 0 || errFd_ >= 0) && Clock::now() < deadline) pump(100);
    Outcome outcome;
    int wstatus = 0;
    while (waitpid(pid_, &wstatus, WNOHANG) == 0) {
      if (Clock::now() > deadline) {
        kill(pid_, SIGKILL);
        waitpid(pid_, &wstatus, 0);
        reaped_ = true;
        ADD_FAILURE() << "the program hung";
        return outcome;
      }
      // With no descriptors, poll is just a sleep of 10 ms.
      poll(nullptr, 0, 10);
    }
    reaped_ = true;
    if (WIFEXITED(wstatus)) outcome.status = WEXITSTATUS(wstatus);
    if (WIFSIGNALED(wstatus)) outcome.signal = WTERMSIG(wstatus);
    outcome.out = out_;
    outcome.err = err_;
    return outcome;
  }

  // Waits up to `timeoutMs` for either stream, then makes one read of at most 64 KiB from each
  // that is ready.
  void pump(int timeoutMs) {
    pollfd fds[2];
    nfds_t n = 0;
    for (int fd : {outFd_, errFd_})
      if (fd >= 0) fds[n++] = pollfd{fd, POLLIN, 0};
    if (n == 0 || poll(fds, n, timeoutMs) <= 0) return;
    for (nfds_t i = 0; i < n; ++i) {
      // Any event leads to a read, a hang-up too, since data may still be left in the pipe before
      // its end.
      if (fds[i].revents == 0) continue;
      const bool isOut = fds[i].fd == outFd_;
      char buffer[65536];
      const ssize_t got = read(fds[i].fd, buffer, sizeof buffer);
      if (got > 0) {
        (isOut ? out_ : err_).append(buffer, static_cast<std::size_t>(got));
      } else if (got == 0 || errno != EINTR) {  // the end (a terminal says EIO)
        close(fds[i].fd);
        (isOut ? outFd_ : errFd_) = -1;
      }
    }
  }

  std::chrono::seconds patience_;
  pid_t pid_ = -1;
  bool reaped_ = false;
  int outFd_ = -1;
  int errFd_ = -1;
  std::string out_;
  std::string err_;
};

Running::Running(const Launch& launch) : impl_(std::make_unique<Impl>(launch)) {}
// Defined here because destroying the unique_ptr needs the complete Impl.
Running::~Running() = default;
bool Running::awaitOutput(const std::string& marker) { return impl_->awaitOutput(marker); }
// Goes straight to the child's process as SIGINT; no terminal is involved.
void Running::interrupt() { impl_->signal(SIGINT); }
Outcome Running::finish() { return impl_->finish(); }
void Running::signal(int sig) { impl_->signal(sig); }
bool Running::awaitStop() { return impl_->awaitStop(); }
const std::string& Running::outputSoFar() { return impl_->outputSoFar(); }

Outcome run(const Launch& launch) { return Running(launch).finish(); }

std::string lines(std::string_view text) {
  return plix::platform::encodeLineEnds(text, plix::platform::nativeLineEnds());
}

}  // namespace testsupport
