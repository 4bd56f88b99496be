// Scenarios that only POSIX systems can run: a process that stops itself,
// and memory that really runs out under an address-space limit.
#include <gmpxx.h>
#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <vector>

#include "../Scenarios.hpp"
#include "Core/List.hpp"
#include "Platform/Platform.hpp"

using namespace plix;

namespace {

// Leaves the process `headroom` more bytes of address space than it uses
// now, so that running out of memory comes soon and costs little.
void limitMemory(std::uint64_t headroom) {
  std::ifstream statm("/proc/self/statm");
  std::uint64_t pages = 0;
  statm >> pages;
  const rlim_t cap = static_cast<rlim_t>(pages * static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE)) + headroom);
  rlimit limit{};
  getrlimit(RLIMIT_AS, &limit);
  limit.rlim_cur = cap;
  setrlimit(RLIMIT_AS, &limit);
}

constexpr std::uint64_t smallHeadroom = std::uint64_t{256} << 20;

}  // namespace

// Stops itself, so the test can see what has reached standard output by then.
// The signal goes to this very thread: sent to the process, another thread
// could take it while this one runs on.
SCENARIO("top-write-and-stop") {
  platform::writeStdout("first line\n");
  platform::writeStdout("partial");
  pthread_kill(pthread_self(), SIGSTOP);
  platform::writeStdout(" rest\n");
}

SCENARIO("top-out-of-memory") {
  platform::writeStdout("before\n");
  limitMemory(smallHeadroom);
  std::vector<Lazy<std::int64_t>> kept;
  for (std::int64_t i = 0;; ++i) kept.push_back(defer([i] { return i; }));
}

SCENARIO("top-out-of-memory-gmp") {
  platform::writeStdout("before\n");
  limitMemory(smallHeadroom);
  mpz_class x = 3;
  for (;;) x <<= mpz_sizeinbase(x.get_mpz_t(), 2);  // doubles its size each time
}
