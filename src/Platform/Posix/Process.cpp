// The POSIX process: its console signals, the logic's large stack, the ends
// at the runtime's limits, and the program name.
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>

#include "Core/Interrupt.hpp"
#include "Platform/Platform.hpp"
#include "Platform/ProgramName.hpp"
#include "Platform/RuntimeLimits.hpp"

namespace plix::platform {

namespace {

// ---- Console signals ----

constexpr int consoleSignals[] = {SIGINT, SIGQUIT, SIGHUP};

sigset_t consoleSignalSet() {
  sigset_t set;
  sigemptyset(&set);
  for (int s : consoleSignals) sigaddset(&set, s);
  return set;
}

extern "C" void onInterrupt(int) { requestInterrupt(); }

// The console signals the caller did not choose to ignore (nohup, a
// background job) interrupt the computation. A write to a closed pipe fails
// with EPIPE and one past the file-size limit with EFBIG, instead of ending
// the process with no report.
void installSignalHandlers() {
  struct sigaction sa {};
  sa.sa_handler = onInterrupt;
  sigemptyset(&sa.sa_mask);
  // No SA_RESTART: a read or write blocked when the interruption comes
  // returns, and the interruption is taken there.
  sa.sa_flags = 0;
  for (int s : consoleSignals) {
    struct sigaction old {};
    if (sigaction(s, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
    sigaction(s, &sa, nullptr);
  }
  ::signal(SIGPIPE, SIG_IGN);
  ::signal(SIGXFSZ, SIG_IGN);
}

// ---- Runtime limits ----

// The guard below the large stack; a fault inside it is a stack overflow.
std::atomic<std::uintptr_t> guardBegin{0};
std::atomic<std::uintptr_t> guardEnd{0};

// The stack on which a fault is handled, for the thread that runs the logic.
// Static, so that it exists whatever memory there is left.
constexpr std::size_t altStackSize = 64 * 1024;
alignas(64) char altStack[altStackSize];

extern "C" void onSegv(int sig, siginfo_t* info, void*) {
  const auto address = reinterpret_cast<std::uintptr_t>(info->si_addr);
  if (address >= guardBegin.load() && address < guardEnd.load()) endAtRuntimeLimit(RuntimeLimit::stack);
  // Any other fault: the default action, at once.
  ::signal(sig, SIG_DFL);
  ::raise(sig);
}

// A stack overflow on the logic's thread is a fault in the guard below its
// stack, handled on the alternate stack.
void installStackOverflowHandler() {
  struct sigaction sa {};
  sa.sa_sigaction = onSegv;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigaction(SIGSEGV, &sa, nullptr);
}

// Reads a small /proc file into `buffer` (NUL-terminated); false if it cannot.
bool readSmallFile(const char* path, char* buffer, std::size_t size) {
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  std::size_t got = 0;
  while (got + 1 < size) {
    const ssize_t n = ::read(fd, buffer + got, size - 1 - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  ::close(fd);
  buffer[got] = '\0';
  return got > 0;
}

// The memory the machine has available, in bytes; 0 if unknown.
std::uint64_t availableMemory() {
  char text[4096];
  if (!readSmallFile("/proc/meminfo", text, sizeof text)) return 0;
  const char* at = std::strstr(text, "MemAvailable:");
  if (at == nullptr) return 0;
  return std::strtoull(at + std::strlen("MemAvailable:"), nullptr, 10) * 1024;
}

// The address space the process uses now, in bytes; 0 if unknown.
std::uint64_t addressSpaceInUse() {
  char text[256];
  if (!readSmallFile("/proc/self/statm", text, sizeof text)) return 0;
  return std::strtoull(text, nullptr, 10) * static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE));
}

// GMP aborts on a number beyond 2^31 limbs (16 GiB) instead of reporting an
// allocation failure. With less than 8 GiB to allocate in, no operand can
// reach 8 GiB, so no product or square can reach that size, and running out
// of memory is always an allocation failure that the program reports.
constexpr std::uint64_t heapCeiling = std::uint64_t{6} << 30;

// Bounds the address space by what the machine has available, so that
// running out is an allocation failure and not the system's out-of-memory
// killer. A lower limit set by the caller stays.
void capMemory() {
  const std::uint64_t available = availableMemory();
  const std::uint64_t inUse = addressSpaceInUse();
  if (available == 0 || inUse == 0) return;
  const rlim_t cap = static_cast<rlim_t>(inUse + std::min(available / 10 * 9, heapCeiling));
  rlimit limit{};
  if (getrlimit(RLIMIT_AS, &limit) != 0) return;
  if (limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur <= cap) return;
  limit.rlim_cur = cap;
  setrlimit(RLIMIT_AS, &limit);
}

// ---- The large stack ----

constexpr std::size_t largestStack = std::size_t{8} << 30;
constexpr std::size_t smallestStack = std::size_t{1} << 20;

// A stack reserved, not committed: pages are used only as deep forcing
// reaches them. The guard below it is never accessible; it is larger than
// any frame, so no frame can step over it into whatever lies below.
struct StackRegion {
  void* base = MAP_FAILED;
  std::size_t guard = 0;
  std::size_t size = 0;  // of the stack above the guard

  char* stack() const { return static_cast<char*>(base) + guard; }
};

// The address space still free under the caller's limit, or the largest
// stack if there is no limit.
std::size_t stackBudget() {
  rlimit limit{};
  if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return largestStack;
  const std::uint64_t inUse = addressSpaceInUse();
  if (inUse >= limit.rlim_cur) return smallestStack;
  // A quarter of what is left, so that most of it stays for the heap.
  return static_cast<std::size_t>(std::min<std::uint64_t>((limit.rlim_cur - inUse) / 4, largestStack));
}

// The largest stack that can be had, from the budget down to the smallest.
StackRegion reserveStack() {
  const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  for (std::size_t size = std::max(stackBudget() / page * page, smallestStack); size >= smallestStack; size /= 2) {
    StackRegion r;
    r.guard = size >= (std::size_t{256} << 20) ? std::size_t{16} << 20 : std::max(size / 16, page);
    r.size = size - r.guard;
    r.base =
        mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_STACK, -1, 0);
    if (r.base == MAP_FAILED) continue;
    if (mprotect(r.base, r.guard, PROT_NONE) == 0) return r;
    munmap(r.base, size);
  }
  return StackRegion{};
}

struct Job {
  const std::function<int()>* logic;
  int result = 0;
  std::exception_ptr error;
};

// Runs the job on the calling thread with the alternate signal stack, so a
// stack overflow can be reported, and the console signals unblocked.
void runJob(Job& job) {
  stack_t alt{};
  alt.ss_sp = altStack;
  alt.ss_size = altStackSize;
  const bool altInstalled = sigaltstack(&alt, nullptr) == 0;
  const sigset_t console = consoleSignalSet();
  sigset_t saved;
  pthread_sigmask(SIG_UNBLOCK, &console, &saved);
  try {
    job.result = (*job.logic)();
  } catch (...) {
    job.error = std::current_exception();
  }
  pthread_sigmask(SIG_SETMASK, &saved, nullptr);
  if (altInstalled) {
    stack_t off{};
    off.ss_flags = SS_DISABLE;
    sigaltstack(&off, nullptr);
  }
}

// Runs the job where the main thread's stack ends: with no large stack to be
// had, the guard is the gap the system keeps below the main stack.
void runJobOnThisThread(Job& job) {
  pthread_attr_t attr;
  if (pthread_getattr_np(pthread_self(), &attr) == 0) {
    void* low = nullptr;
    std::size_t size = 0;
    if (pthread_attr_getstack(&attr, &low, &size) == 0) {
      const auto bottom = reinterpret_cast<std::uintptr_t>(low);
      guardBegin = bottom - std::min<std::uintptr_t>(bottom, std::uintptr_t{1} << 20);
      guardEnd = bottom + static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    }
    pthread_attr_destroy(&attr);
  }
  runJob(job);
  guardBegin = 0;
  guardEnd = 0;
}

}  // namespace

const std::string& programName() {
  // argv[0] as it was given, kept by the C library.
  static const std::string name = programNameFromWord(program_invocation_name ? program_invocation_name : "");
  return name;
}

int runOnLargeStack(const std::function<int()>& logic) {
  Job job{&logic, 0, nullptr};
  const StackRegion region = reserveStack();
  bool ran = false;
  if (region.base != MAP_FAILED) {
    pthread_attr_t attr;
    if (pthread_attr_init(&attr) == 0) {
      if (pthread_attr_setstack(&attr, region.stack(), region.size) == 0) {
        // The console signals are taken by the logic's thread alone.
        const sigset_t console = consoleSignalSet();
        sigset_t saved;
        pthread_sigmask(SIG_BLOCK, &console, &saved);
        guardBegin = reinterpret_cast<std::uintptr_t>(region.base);
        guardEnd = reinterpret_cast<std::uintptr_t>(region.stack());
        pthread_t thread;
        const auto body = [](void* p) -> void* {
          runJob(*static_cast<Job*>(p));
          return nullptr;
        };
        ran = pthread_create(&thread, &attr, body, &job) == 0;
        if (ran) pthread_join(thread, nullptr);
        guardBegin = 0;
        guardEnd = 0;
        pthread_sigmask(SIG_SETMASK, &saved, nullptr);
      }
      pthread_attr_destroy(&attr);
    }
    munmap(region.base, region.guard + region.size);
  }
  if (!ran) runJobOnThisThread(job);
  if (job.error) std::rethrow_exception(job.error);
  return job.result;
}

void runProcess(const std::function<int()>& logic) {
  (void)programName();  // fixed when the process starts
  installSignalHandlers();
  prepareRuntimeLimitEnds();
  installStackOverflowHandler();
  const int status = runOnLargeStack([&] {
    capMemory();
    return logic();
  });
  _exit(status);
}

void terminateProcess(int status) noexcept { _exit(status); }

}  // namespace plix::platform
