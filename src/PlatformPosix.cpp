// POSIX implementation of the platform layer.
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

#include "Failure.hpp"
#include "Lazy.hpp"
#include "Platform.hpp"

namespace plix {

namespace {
// Set by the signal handler and never cleared, so once a signal has come each later safePoint
// throws. Relaxed order is enough, as the flag guards no other data.
std::atomic<bool> interruptRequested{false};
}

void safePoint() {
  if (interruptRequested.load(std::memory_order_relaxed)) [[unlikely]]
    throw platform::Interrupted{};
}

namespace platform {

namespace {

std::string readProgramName() {
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  std::string first;
  // The arguments are separated by NULs, so this reads just the first one; if the file cannot be
  // opened, first stays empty.
  std::getline(in, first, '\0');
  return programNameFromWord(first);
}

extern "C" void onInterrupt(int) { interruptRequested.store(true, std::memory_order_relaxed); }

}  // namespace

const std::string& programName() {
  static const std::string name = readProgramName();
  return name;
}

// Runs logic on a new thread and waits for it, so job can live on this stack. An exception
// escaping the thread's body would end the process, so it is carried over in job.error and
// rethrown after the join.
int runOnLargeStack(const std::function<int()>& logic) {
  // Reserved, not committed: pages are used only as deep forcing reaches them.
  constexpr std::size_t stackSize = std::size_t{8} << 30;
  struct Job {
    const std::function<int()>* logic;
    int result = 0;
    std::exception_ptr error;
  } job{&logic, 0, nullptr};
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, stackSize);
  pthread_t thread;
  auto body = [](void* p) -> void* {
    auto* j = static_cast<Job*>(p);
    try {
      j->result = (*j->logic)();
    } catch (...) {
      j->error = std::current_exception();
    }
    return nullptr;
  };
  if (pthread_create(&thread, &attr, body, &job) != 0) {
    pthread_attr_destroy(&attr);
    return logic();  // no thread to be had: run on this stack
  }
  pthread_attr_destroy(&attr);
  pthread_join(thread, nullptr);
  if (job.error) std::rethrow_exception(job.error);
  return job.result;
}

void installInterruptHandlers() {
  struct sigaction sa {};
  sa.sa_handler = onInterrupt;
  sigemptyset(&sa.sa_mask);
  // SA_RESTART lets a blocked read or write resume after the signal, so the interruption shows at
  // the next safePoint and not as a failed call.
  sa.sa_flags = SA_RESTART;
  sigaction(SIGINT, &sa, nullptr);
  sigaction(SIGQUIT, &sa, nullptr);
  sigaction(SIGHUP, &sa, nullptr);
  // With SIGPIPE ignored, writing to a pipe without a reader fails with EPIPE, which flushUpTo
  // raises as an IoFailure, instead of killing the process.
  signal(SIGPIPE, SIG_IGN);
}

InputFile& InputFile::operator=(InputFile&& o) noexcept {
  // Without this test, a self-move would close the file and lose its descriptor.
  if (this != &o) {
    close();
    fd_ = o.fd_;
    o.fd_ = -1;
  }
  return *this;
}

// Gives 0 at the end of the file and -1 on failure; errorNumber is written only on failure.
long InputFile::read(char* buffer, std::size_t size, int& errorNumber) {
  for (;;) {
    const ssize_t n = ::read(fd_, buffer, size);
    if (n >= 0) return static_cast<long>(n);
    if (errno == EINTR) continue;
    errorNumber = errno;
    return -1;
  }
}

void InputFile::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

std::string errorMessage(int errorNumber) { return std::strerror(errorNumber); }

InputFile openForReading(const std::string& path) {
  int fd;
  do {
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  } while (fd < 0 && errno == EINTR);
  int err = fd < 0 ? errno : 0;
  if (fd >= 0) {
    struct stat st {};
    // A directory cannot be opened for reading as a file; as on the system
    // this program was first written for, that reads as access denied.
    if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
      ::close(fd);
      err = EACCES;
    }
  }
  if (err != 0) raise(IoFailure{reasonForErrno(err), "openFile", errorMessage(err), err, path});
  return InputFile(fd);
}

namespace {

// Collects encoded text and writes it in larger pieces: on a terminal up to the last newline, so a
// line's unfinished tail is held back; elsewhere everything once 8192 bytes are held. The rest
// waits for a later write or flush.
class OutStream {
 public:
  OutStream(int fd, const char* name) : fd_(fd), name_(name) {}

  void write(std::string_view text) {
    buffer_ += encodeLineEnds(text, nativeLineEnds);
    if (lineBuffered()) {
      const auto nl = buffer_.rfind('\n');
      if (nl != std::string::npos) flushUpTo(nl + 1);
    } else if (buffer_.size() >= blockSize) {
      flushUpTo(buffer_.size());
    }
  }
  void flush() { flushUpTo(buffer_.size()); }

 private:
  static constexpr std::size_t blockSize = 8192;

  bool lineBuffered() {
    if (tty_ < 0) tty_ = isatty(fd_) ? 1 : 0;
    return tty_ == 1;
  }
  void flushUpTo(std::size_t end) {
    std::size_t done = 0;
    while (done < end) {
      const ssize_t n = ::write(fd_, buffer_.data() + done, end - done);
      if (n < 0) {
        if (errno == EINTR) continue;
        const int err = errno;
        // Drops what was already written before raising, so a later flush does not repeat it: if 4
        // of 10 bytes went out, 6 stay.
        buffer_.erase(0, done);
        raise(IoFailure{reasonForErrno(err), "", errorMessage(err), err, std::string(name_)});
      }
      done += static_cast<std::size_t>(n);
    }
    buffer_.erase(0, end);
  }

  int fd_;
  const char* name_;
  int tty_ = -1;
  std::string buffer_;
};

OutStream& out() {
  static OutStream s(STDOUT_FILENO, "<stdout>");
  return s;
}
OutStream& err() {
  static OutStream s(STDERR_FILENO, "<stderr>");
  return s;
}

}  // namespace

void writeStdout(std::string_view text) { out().write(text); }
void flushStdout() { out().flush(); }
void writeStderr(std::string_view text) { err().write(text); }
void flushStderr() { err().flush(); }

}  // namespace platform
}  // namespace plix
