// Scenarios for the top-level run: each end of a run, as a process.
#include <gmpxx.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <new>
#include <string>
#include <vector>

#include "Core/List.hpp"
#include "Failure/Failure.hpp"
#include "Platform/Platform.hpp"
#include "Scenarios.hpp"

using namespace plix;

namespace {

volatile bool keepRecursing = true;
constexpr std::size_t frameSize = 512 * 1024;
volatile std::size_t lastInFrame = frameSize - 1;  // unknown to the compiler: the frame stays whole

// Big frames, touched at both ends so none can skip the guard below the
// stack: the stack runs out after some ten thousand calls, having used
// little memory.
[[gnu::noinline]] int recurse(int depth) {
  if (!keepRecursing) return depth;
  volatile char frame[frameSize];
  frame[0] = static_cast<char>(depth);
  frame[lastInFrame] = static_cast<char>(depth);
  return recurse(depth + 1) + frame[0] + frame[lastInFrame];
}

[[noreturn]] void throwBadAlloc() { throw std::bad_alloc(); }
// std::bad_alloc that meets a noexcept boundary reaches std::terminate.
void throwsInNoexcept() noexcept { throwBadAlloc(); }

}  // namespace

SCENARIO("top-complete") {}

SCENARIO("top-write") {
  platform::writeStdout("first line\n");
  platform::writeStdout("second line\n");
  platform::writeStdout("no line end");
}

// Much more than a buffer's worth, so writes fail while the entry runs.
SCENARIO("top-write-much") {
  const std::string line(99, 'x');
  for (int i = 0; i < 10'000; ++i) platform::writeStdout(line + "\n");
}

SCENARIO("top-pattern-first2") { raisePattern("src\\PlixUtil:40:1-27|function first2"); }

SCENARIO("top-pattern-no-bar") { raisePattern("here"); }

SCENARIO("top-error-middle") {
  raise(ErrorCall{"called PlixUtil.middle on empty list.",
                  {{"error", "Plix22-0.1.0.0-9qJntPG1QJFLB8WCjWGsJC", "PlixUtil", "src\\PlixUtil", 23, 13, 23, 64}}});
}

SCENARIO("top-list-head") { raiseList(ListError::headOfEmpty); }

SCENARIO("top-open-input") {
  platform::InputFile file = platform::openForReading("data/day10.txt");
  platform::writeStdout("opened\n");
}

// Output handed over before a failure that sits in a deferred value.
SCENARIO("top-output-then-failure") {
  const Lazy<std::int64_t> last = defer([]() -> std::int64_t { raiseList(ListError::lastOfEmpty); });
  platform::writeStdout("partial line\n");
  platform::writeStdout("no line end");
  platform::writeStdout(std::to_string(last.force()));
}

// Runs until interrupted, forcing deferred values all the while. The first
// line is flushed so the test knows the run has begun; the rest waits in
// the buffer.
SCENARIO("top-long-computation") {
  platform::writeStdout("started\n");
  platform::flushStdout();
  platform::writeStdout("pending");
  for (const Cons<std::int64_t>& c : cells(iterate<std::int64_t>([](std::int64_t n) { return n + 1; }, 0)))
    (void)c.head.force();
}

// A chain of nested deferred values, each needing the one before: forcing it
// nests as deep as the chain is long.
SCENARIO("top-deep-chain") {
  Lazy<std::int64_t> v = 0;
  for (int i = 0; i < 200'000; ++i) v = defer([prev = v] { return prev.force() + 1; });
  platform::writeStdout(std::to_string(v.force()) + "\n");
}

// Computes until a file named "go" appears in the working directory, then
// completes.
SCENARIO("top-wait-for-go") {
  platform::writeStdout("started\n");
  platform::flushStdout();
  for (std::int64_t i = 0;; ++i) {
    (void)defer([i] { return i; }).force();  // a safe point each time
    if (i % 100'000 == 0 && std::ifstream("go")) break;
  }
  platform::writeStdout("finished\n");
}

SCENARIO("top-dependency-loop") {
  Lazy<int> self = 0;
  self = defer([&] { return self.force() + 1; });
  (void)self.force();
}

// Allocations beyond the address space of a process (256 TiB): they fail
// at once, through the C++ allocator and through GMP's. One that fits in the
// address space need not: under wine, 64 TiB takes half a minute and 16 GB
// of memory to be refused.
SCENARIO("top-out-of-memory-huge") {
  platform::writeStdout("before\n");
  std::vector<char> huge(std::size_t{1} << 48);
  platform::writeStdout(std::to_string(huge.size()));
}

SCENARIO("top-out-of-memory-gmp-huge") {
  platform::writeStdout("before\n");
  void* (*allocate)(std::size_t) = nullptr;
  mp_get_memory_functions(&allocate, nullptr, nullptr);
  void* huge = allocate(std::size_t{1} << 48);
  platform::writeStdout(huge ? "allocated\n" : "no memory\n");
}

SCENARIO("top-out-of-memory-terminate") {
  platform::writeStdout("before\n");
  throwsInNoexcept();
}

SCENARIO("top-stack-overflow") {
  platform::writeStdout("before\n");
  (void)recurse(0);
}
