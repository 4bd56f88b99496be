#include "Main/TopLevel.hpp"

#include <gmp.h>

#include <cerrno>
#include <cstdlib>
#include <exception>
#include <new>
#include <variant>

#include "Core/Interrupt.hpp"
#include "Platform/Platform.hpp"

namespace plix {

namespace {

using platform::RuntimeLimit;

// GMP's allocations: on failure the process ends with the out-of-memory
// report. Throwing instead would unwind through GMP's C code.
void* gmpAllocate(std::size_t size) {
  void* p = std::malloc(size == 0 ? 1 : size);
  if (p == nullptr) platform::endAtRuntimeLimit(RuntimeLimit::memory);
  return p;
}
void* gmpReallocate(void* old, std::size_t, std::size_t size) {
  void* p = std::realloc(old, size == 0 ? 1 : size);
  if (p == nullptr) platform::endAtRuntimeLimit(RuntimeLimit::memory);
  return p;
}
void gmpFree(void* p, std::size_t) { std::free(p); }

template <class F>
void ignoringFailure(F f) {
  try {
    f();
  } catch (...) {
  }
}

void flushBothIgnoringFailure() {
  ignoringFailure(platform::flushStdout);
  ignoringFailure(platform::flushStderr);
}

bool isBrokenStdoutPipe(const Failure& failure) {
  const auto* io = std::get_if<IoFailure>(&failure.kind());
  return io != nullptr && io->reason == IoReason::resourceVanished && io->errorNumber == EPIPE &&
         io->path == "<stdout>";
}

std::string reportOf(std::string_view programName, std::string_view text) {
  std::string report(programName);
  report += ": ";
  report += text;
  report += '\n';
  return report;
}

// Writes the report to standard error; status 1. A report that cannot be
// written changes nothing.
int reportEnd(const std::string& report) {
  ignoringFailure(platform::flushStdout);
  ignoringFailure([&] { platform::writeStderr(report); });
  flushBothIgnoringFailure();
  return 1;
}

int failureEnd(const Failure& failure) {
  flushBothIgnoringFailure();
  if (isBrokenStdoutPipe(failure)) return 0;
  return reportEnd(failureReport(platform::programName(), failure));
}

int interruptedEnd() {
  flushBothIgnoringFailure();
  return 252;
}

// A complete run. The final flush of standard output is checked: an answer
// that cannot be delivered (a full disk, say) is reported, not passed as
// success; only a broken pipe keeps status 0.
int completeEnd() {
  try {
    platform::flushStdout();
  } catch (const Failure& failure) {
    return failureEnd(failure);
  }
  ignoringFailure(platform::flushStderr);
  return 0;
}

int runEntry(const std::function<void()>& entry) {
  try {
    try {
      entry();
    } catch (const Failure& failure) {
      return failureEnd(failure);
    }
    return completeEnd();
  } catch (const Interrupted&) {
    return interruptedEnd();
  } catch (const std::bad_alloc&) {
    platform::endAtRuntimeLimit(RuntimeLimit::memory);
  } catch (const std::exception& e) {
    return reportEnd(reportOf(platform::programName(), e.what()));
  } catch (...) {
    return reportEnd(reportOf(platform::programName(), "uncaught exception"));
  }
}

}  // namespace

std::string failureReport(std::string_view programName, const Failure& failure) {
  return reportOf(programName, failureText(failure));
}

void topLevelRun(const std::function<void()>& entry) {
  mp_set_memory_functions(gmpAllocate, gmpReallocate, gmpFree);
  platform::runProcess([&] { return runEntry(entry); });
}

}  // namespace plix
