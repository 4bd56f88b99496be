// POSIX implementation of the platform layer.
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fstream>
#include <new>

#include "Failure/Failure.hpp"
#include "Core/Interrupt.hpp"
#include "Platform/Platform.hpp"

namespace plix::platform {

namespace {

constexpr int consoleSignals[] = {SIGINT, SIGQUIT, SIGHUP};

sigset_t consoleSignalSet() {
  sigset_t set;
  sigemptyset(&set);
  for (int s : consoleSignals) sigaddset(&set, s);
  return set;
}

// Writes all bytes, retrying interrupted calls; gives up at any other error.
// Async-signal-safe.
void writeAllRaw(int fd, const char* data, std::size_t size) noexcept {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
}

// A buffered text stream on a file descriptor.
class OutStream {
 public:
  enum class Buffering { byDevice, none };

  OutStream(int fd, const char* name, Buffering buffering) : fd_(fd), name_(name), buffering_(buffering) {}

  void write(std::string_view text) {
    Busy busy(busy_);
    appendLineEnds(buffer_, text, nativeLineEnds);
    if (buffering_ == Buffering::none) {
      drain(buffer_.size());
    } else if (lineBuffered()) {
      const auto nl = buffer_.rfind('\n');
      if (nl != std::string::npos) drain(nl + 1);
    } else if (buffer_.size() >= blockSize) {
      drain(buffer_.size());
    }
  }

  void flush() {
    Busy busy(busy_);
    drain(buffer_.size());
  }

  // Writes what is buffered, ignoring errors, for the ends at the runtime's
  // limits. Async-signal-safe; does nothing while a write is under way, when
  // the buffer may be half changed.
  void flushRaw() noexcept {
    if (busy_) return;
    writeAllRaw(fd_, buffer_.data(), buffer_.size());
  }

 private:
  static constexpr std::size_t blockSize = 8192;

  struct Busy {
    explicit Busy(volatile sig_atomic_t& flag) : flag_(flag) { flag_ = 1; }
    ~Busy() { flag_ = 0; }
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;
    volatile sig_atomic_t& flag_;
  };

  bool lineBuffered() {
    if (tty_ < 0) tty_ = isatty(fd_) ? 1 : 0;
    return tty_ == 1;
  }

  // Writes the first `end` bytes of the buffer. What could not be written
  // stays buffered.
  void drain(std::size_t end) {
    std::size_t done = 0;
    while (done < end) {
      const ssize_t n = ::write(fd_, buffer_.data() + done, end - done);
      if (n >= 0) {
        done += static_cast<std::size_t>(n);
        continue;
      }
      const int e = errno;
      if (e == EINTR && !interruptRequested()) continue;
      buffer_.erase(0, done);
      if (e == EINTR) throw Interrupted{};  // a write blocked when the console interrupted
      raise(IoFailure{reasonForErrno(e), "", errorMessage(e), e, std::string(name_)});
    }
    buffer_.erase(0, end);
  }

  int fd_;
  const char* name_;
  Buffering buffering_;
  int tty_ = -1;
  volatile sig_atomic_t busy_ = 0;
  std::string buffer_;
};

OutStream& out() {
  static OutStream s(STDOUT_FILENO, "<stdout>", OutStream::Buffering::byDevice);
  return s;
}
OutStream& err() {
  static OutStream s(STDERR_FILENO, "<stderr>", OutStream::Buffering::none);
  return s;
}

// Standard output as the ends at the runtime's limits see it: set once the
// stream exists, so a signal handler never constructs it.
std::atomic<OutStream*> stdoutAtLimits{nullptr};

std::string commandWord() {
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  if (!in) return program_invocation_name ? program_invocation_name : "";
  std::string first;
  std::getline(in, first, '\0');
  return first;
}

extern "C" void onInterrupt(int) { requestInterrupt(); }

// ---- Runtime limits ----

// The reports, made before they can be needed: writing one allocates nothing.
std::string memoryReport;
std::string stackReport;

// The guard below the large stack; a fault inside it is a stack overflow.
std::atomic<std::uintptr_t> guardBegin{0};
std::atomic<std::uintptr_t> guardEnd{0};

extern "C" void onSegv(int sig, siginfo_t* info, void*) {
  const auto address = reinterpret_cast<std::uintptr_t>(info->si_addr);
  if (address >= guardBegin.load() && address < guardEnd.load()) endAtRuntimeLimit(RuntimeLimit::stack);
  // Any other fault: the default action, at once.
  ::signal(sig, SIG_DFL);
  ::raise(sig);
}

[[noreturn]] void onTerminate() noexcept {
  if (const std::exception_ptr e = std::current_exception()) {
    try {
      std::rethrow_exception(e);
    } catch (const std::bad_alloc&) {
      endAtRuntimeLimit(RuntimeLimit::memory);
    } catch (...) {
    }
  }
  std::abort();
}

// GMP aborts on a number beyond 2^31 limbs (16 GiB) instead of reporting an
// allocation failure. With less than 8 GiB to allocate in, no operand can
// reach 8 GiB, so no product or square can reach that size, and running out
// of memory is always an allocation failure that the program reports.
constexpr std::uint64_t heapCeiling = std::uint64_t{6} << 30;

[[maybe_unused]] std::uint64_t availableMemory() {
  std::ifstream in("/proc/meminfo");
  std::string key;
  std::uint64_t kib = 0;
  std::string unit;
  while (in >> key >> kib >> unit)
    if (key == "MemAvailable:") return kib * 1024;
  return 0;
}

[[maybe_unused]] std::uint64_t addressSpaceInUse() {
  std::ifstream in("/proc/self/statm");
  std::uint64_t pages = 0;
  if (!(in >> pages)) return 0;
  return pages * static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE));
}

}  // namespace

const std::string& programName() {
  static const std::string name = programNameFromWord(commandWord());
  return name;
}

int runOnLargeStack(const std::function<int()>& logic) {
  // Reserved, not committed: pages are used only as deep forcing reaches
  // them. The guard below it is never accessible; it is large so that no
  // frame can step over it into whatever lies below.
  constexpr std::size_t stackSize = std::size_t{8} << 30;
  constexpr std::size_t guardSize = std::size_t{16} << 20;
  constexpr std::size_t altStackSize = std::size_t{256} << 10;

  struct Job {
    const std::function<int()>* logic;
    stack_t altStack;
    int result = 0;
    std::exception_ptr error;
  };

  void* const region = mmap(nullptr, guardSize + stackSize, PROT_READ | PROT_WRITE,
                            MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_STACK, -1, 0);
  void* const alt = mmap(nullptr, altStackSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  const auto unmap = [&] {
    if (region != MAP_FAILED) munmap(region, guardSize + stackSize);
    if (alt != MAP_FAILED) munmap(alt, altStackSize);
  };
  if (region == MAP_FAILED || alt == MAP_FAILED || mprotect(region, guardSize, PROT_NONE) != 0) {
    unmap();
    return logic();  // no large stack to be had: run on this one
  }

  Job job{&logic, stack_t{}, 0, nullptr};
  job.altStack.ss_sp = alt;
  job.altStack.ss_size = altStackSize;
  auto body = [](void* p) -> void* {
    auto* j = static_cast<Job*>(p);
    // A stack overflow is reported from the alternate stack; the console
    // signals, blocked by the creator, are taken here.
    sigaltstack(&j->altStack, nullptr);
    const sigset_t console = consoleSignalSet();
    pthread_sigmask(SIG_UNBLOCK, &console, nullptr);
    try {
      j->result = (*j->logic)();
    } catch (...) {
      j->error = std::current_exception();
    }
    pthread_sigmask(SIG_BLOCK, &console, nullptr);
    stack_t off{};
    off.ss_flags = SS_DISABLE;
    sigaltstack(&off, nullptr);
    return nullptr;
  };

  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstack(&attr, static_cast<char*>(region) + guardSize, stackSize);
  const sigset_t console = consoleSignalSet();
  sigset_t saved;
  pthread_sigmask(SIG_BLOCK, &console, &saved);
  guardBegin = reinterpret_cast<std::uintptr_t>(region);
  guardEnd = reinterpret_cast<std::uintptr_t>(region) + guardSize;
  pthread_t thread;
  const bool created = pthread_create(&thread, &attr, body, &job) == 0;
  if (created) pthread_join(thread, nullptr);
  guardBegin = 0;
  guardEnd = 0;
  pthread_sigmask(SIG_SETMASK, &saved, nullptr);
  pthread_attr_destroy(&attr);
  unmap();
  if (!created) return logic();
  if (job.error) std::rethrow_exception(job.error);
  return job.result;
}

void installInterruptHandlers() {
  struct sigaction sa {};
  sa.sa_handler = onInterrupt;
  sigemptyset(&sa.sa_mask);
  // No SA_RESTART: a read or write blocked when the interruption comes
  // returns, and the interruption is taken there.
  sa.sa_flags = 0;
  for (int s : consoleSignals) sigaction(s, &sa, nullptr);
  ::signal(SIGPIPE, SIG_IGN);
}

void installRuntimeLimitHandlers() {
  const std::string lineEnd = encodeLineEnds("\n", nativeLineEnds);
  memoryReport = programName() + ": out of memory" + lineEnd;
  stackReport = programName() + ": stack overflow" + lineEnd;
  stdoutAtLimits = &out();
  std::set_terminate(onTerminate);

  struct sigaction sa {};
  sa.sa_sigaction = onSegv;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigaction(SIGSEGV, &sa, nullptr);
}

void capMemory() {
#ifndef PLIX_SANITIZED  // the sanitizers reserve terabytes of address space and report running out themselves
  const std::uint64_t available = availableMemory();
  const std::uint64_t inUse = addressSpaceInUse();
  if (available == 0 || inUse == 0) return;
  const rlim_t cap = static_cast<rlim_t>(inUse + std::min(available / 10 * 9, heapCeiling));
  rlimit limit{};
  if (getrlimit(RLIMIT_AS, &limit) != 0) return;
  if (limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur <= cap) return;
  limit.rlim_cur = cap;
  setrlimit(RLIMIT_AS, &limit);
#endif
}

void endAtRuntimeLimit(RuntimeLimit limit) noexcept {
  if (OutStream* s = stdoutAtLimits.load()) s->flushRaw();
  const bool memory = limit == RuntimeLimit::memory;
  const std::string& report = memory ? memoryReport : stackReport;
  if (!report.empty()) {
    writeAllRaw(STDERR_FILENO, report.data(), report.size());
  } else {
    const char* text = memory ? "out of memory\n" : "stack overflow\n";
    writeAllRaw(STDERR_FILENO, text, std::strlen(text));
  }
  _exit(memory ? outOfMemoryStatus : stackOverflowStatus);
}

void exitProcess(int status) noexcept { _exit(status); }

InputFile& InputFile::operator=(InputFile&& o) noexcept {
  if (this != &o) {
    close();
    fd_ = o.fd_;
    o.fd_ = -1;
  }
  return *this;
}

long InputFile::read(char* buffer, std::size_t size, int& errorNumber) {
  for (;;) {
    const ssize_t n = ::read(fd_, buffer, size);
    if (n >= 0) return static_cast<long>(n);
    if (errno == EINTR) {
      safePoint();
      continue;
    }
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
  for (;;) {
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd >= 0 || errno != EINTR) break;
    safePoint();
  }
  int error = fd < 0 ? errno : 0;
  if (fd >= 0) {
    struct stat st {};
    // A directory cannot be opened for reading as a file; as on the system
    // this program was first written for, that reads as access denied.
    if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
      ::close(fd);
      error = EACCES;
    }
  }
  if (error != 0) raise(IoFailure{reasonForErrno(error), "openFile", errorMessage(error), error, path});
  return InputFile(fd);
}

void writeStdout(std::string_view text) { out().write(text); }
void flushStdout() { out().flush(); }
void writeStderr(std::string_view text) { err().write(text); }
void flushStderr() { err().flush(); }

}  // namespace plix::platform
