/*
 * Builds both failure reports at startup, already encoded, and later writes the one that applies
 * before ending the process with its status. An end is reached by a direct call or through the
 * terminate handler, which picks out std::bad_alloc. prepareRuntimeLimitEnds must come first, or
 * the plain fallback texts are written.
 */
#include "Platform/RuntimeLimits.hpp"

#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>
#include <string>

#include "Platform/Platform.hpp"
#include "Platform/StandardStreams.hpp"

namespace plix::platform {

namespace {

// In the bytes of standard error.
std::string memoryReport;
std::string stackReport;

std::string reportOf(const char* text) {
  return stderrDevice().encode(encodeLineEnds(programName() + ": " + text + "\n", nativeLineEnds()));
}

[[noreturn]] void onTerminate() noexcept {
  if (const std::exception_ptr e = std::current_exception()) {
    try {
      // Rethrowing reveals the type; an exception other than std::bad_alloc is swallowed and ends
      // in abort.
      std::rethrow_exception(e);
    } catch (const std::bad_alloc&) {
      endAtRuntimeLimit(RuntimeLimit::memory);
    } catch (...) {
    }
  }
  std::abort();
}

}  // namespace

void prepareRuntimeLimitEnds() {
  memoryReport = reportOf("out of memory");
  stackReport = reportOf("stack overflow");
  (void)standardOutput();  // exists before a handler may flush it
  std::set_terminate(onTerminate);
}

void endAtRuntimeLimit(RuntimeLimit limit) noexcept {
  // Flushed first, so that earlier output precedes the report.
  standardOutput().flushRaw();
  const bool memory = limit == RuntimeLimit::memory;
  const std::string& report = memory ? memoryReport : stackReport;
  if (!report.empty()) {
    stderrDevice().writeAll(report.data(), report.size());
  } else {
    const char* text = memory ? "out of memory\n" : "stack overflow\n";
    stderrDevice().writeAll(text, std::strlen(text));
  }
  terminateProcess(memory ? outOfMemoryStatus : stackOverflowStatus);
}

}  // namespace plix::platform
