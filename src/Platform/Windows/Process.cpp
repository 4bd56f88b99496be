// The Windows process: its console control notices, the logic's large
// stack, the ends at the runtime's limits, and the program name.
#include <windows.h>
// After windows.h, whose types it uses.
#include <shellapi.h>

#include <cstdint>
#include <cstdlib>
#include <exception>
#include <string>

#include "Core/Interrupt.hpp"
#include "Platform/Platform.hpp"
#include "Platform/ProgramName.hpp"
#include "Platform/RuntimeLimits.hpp"
#include "Platform/StandardStreams.hpp"
#include "Platform/Windows/CodePage.hpp"
#include "Platform/Windows/ConsoleEvents.hpp"

#if !defined(__x86_64__)
#error "the stack overflow handler moves an x86-64 thread onto its own stack"
#endif

namespace plix::platform {

namespace {

// ---- The program name ----

// The first word of the command line, split as the C runtime splits it.
std::string firstWordOfCommandLine() {
  int count = 0;
  LPWSTR* words = CommandLineToArgvW(GetCommandLineW(), &count);
  if (words == nullptr) return std::string();
  std::string first = count > 0 ? windows::utf8FromUtf16(words[0]) : std::string();
  LocalFree(words);
  return first;
}

// ---- The logic's thread ----

// The thread that runs the logic, whose blocking read or write the console
// interruption cancels. The lock keeps the handler from using a handle that
// is being closed.
SRWLOCK logicThreadLock = SRWLOCK_INIT;
HANDLE logicThread = nullptr;

HANDLE exchangeLogicThread(HANDLE thread) {
  AcquireSRWLockExclusive(&logicThreadLock);
  const HANDLE previous = logicThread;
  logicThread = thread;
  ReleaseSRWLockExclusive(&logicThreadLock);
  return previous;
}

void cancelLogicThreadIo() {
  AcquireSRWLockShared(&logicThreadLock);
  if (logicThread != nullptr) CancelSynchronousIo(logicThread);
  ReleaseSRWLockShared(&logicThreadLock);
}

// ---- Console control notices ----

// Runs on a thread the system starts for each notice.
BOOL WINAPI onConsoleEvent(DWORD event) {
  const windows::ConsoleEventResponse response = windows::consoleEventResponse(event);
  if (response.interrupts) {
    requestInterrupt();
    cancelLogicThreadIo();
  }
  // ExitProcess ends this thread with the others.
  if (response.holdsUntilEnd)
    for (;;) Sleep(INFINITE);
  return response.handled ? TRUE : FALSE;
}

// ---- Runtime limits ----

// The stack a thread that overflowed its own is moved onto to report it.
// Static, so that it exists whatever memory there is left; only the first
// thread to overflow takes it.
constexpr std::size_t altStackSize = 256 * 1024;
alignas(16) char altStack[altStackSize];
volatile LONG altStackTaken = 0;

[[noreturn]] void reportStackOverflow() { endAtRuntimeLimit(RuntimeLimit::stack); }

// The handler runs on what is left of the overflowed stack, a page or two;
// it only moves the thread to the alternate stack, where the report is made.
LONG CALLBACK onException(EXCEPTION_POINTERS* info) {
  if (info->ExceptionRecord->ExceptionCode != EXCEPTION_STACK_OVERFLOW) return EXCEPTION_CONTINUE_SEARCH;
  // A second thread waits for the first one to end the process.
  if (InterlockedExchange(&altStackTaken, 1) != 0)
    for (;;) Sleep(INFINITE);
  // As on entry to a function: the return address slot 8 bytes below a
  // 16-byte boundary, the caller's 32-byte home area above it.
  const auto top = reinterpret_cast<std::uintptr_t>(altStack + altStackSize);
  const std::uintptr_t homeArea = (top - 32) & ~std::uintptr_t{15};
  info->ContextRecord->Rsp = homeArea - 8;
  info->ContextRecord->Rip = reinterpret_cast<DWORD64>(&reportStackOverflow);
  return EXCEPTION_CONTINUE_EXECUTION;
}

// Once per process, before the logic runs on a large stack.
void guardAgainstRuntimeLimits() {
  static const bool guarded = [] {
    (void)standardOutput();  // exists before a handler may flush it
    AddVectoredExceptionHandler(1, onException);
    return true;
  }();
  (void)guarded;
}

// ---- The large stack ----

// Reserved, not committed: pages are committed only as deep forcing reaches
// them, and stay committed. A frame larger than a page is probed page by page,
// so a runaway recursion commits the whole stack before it is reported; 1 GiB
// bounds that, and holds a chain of millions of nested steps.
constexpr SIZE_T largestStack = SIZE_T{1} << 30;
constexpr SIZE_T smallestStack = SIZE_T{1} << 20;
// Stack kept for the exception handler of an overflow.
constexpr ULONG overflowHandlerStack = 64 * 1024;

struct Job {
  const std::function<int()>* logic;
  int result = 0;
  std::exception_ptr error;
};

void runJob(Job& job) {
  try {
    job.result = (*job.logic)();
  } catch (...) {
    job.error = std::current_exception();
  }
}

DWORD WINAPI jobThread(void* job) {
  ULONG guarantee = overflowHandlerStack;
  SetThreadStackGuarantee(&guarantee);
  runJob(*static_cast<Job*>(job));
  return 0;
}

}  // namespace

const std::string& programName() {
  static const std::string name = programNameFromWord(firstWordOfCommandLine());
  return name;
}

int runOnLargeStack(const std::function<int()>& logic) {
  guardAgainstRuntimeLimits();
  Job job{&logic, 0, nullptr};
  HANDLE thread = nullptr;
  for (SIZE_T size = largestStack; thread == nullptr && size >= smallestStack; size /= 2)
    thread = CreateThread(nullptr, size, jobThread, &job, STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
  if (thread != nullptr) {
    const HANDLE outer = exchangeLogicThread(thread);
    WaitForSingleObject(thread, INFINITE);
    exchangeLogicThread(outer);
    CloseHandle(thread);
  } else {
    // No thread to be had: the logic runs here, on the stack there is.
    HANDLE self = nullptr;
    DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &self, 0, FALSE,
                    DUPLICATE_SAME_ACCESS);
    const HANDLE outer = exchangeLogicThread(self);
    runJob(job);
    exchangeLogicThread(outer);
    if (self != nullptr) CloseHandle(self);
  }
  if (job.error) std::rethrow_exception(job.error);
  return job.result;
}

void runProcess(const std::function<int()>& logic) {
  (void)programName();  // fixed when the process starts
  // Failures are the program's to report: no system dialog ever waits for a
  // user.
  SetErrorMode(GetErrorMode() | SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
  // Added to the handlers there are. A caller that started the process with
  // Ctrl-C disabled (CREATE_NEW_PROCESS_GROUP) keeps it disabled: that is
  // the process's flag, which only SetConsoleCtrlHandler(NULL, FALSE) would
  // clear.
  SetConsoleCtrlHandler(onConsoleEvent, TRUE);
  prepareRuntimeLimitEnds();
  const int status = runOnLargeStack(logic);
  ExitProcess(static_cast<UINT>(status));
}

// Unlike ExitProcess, TerminateProcess runs no DLL's detach code, which
// could need the memory or the stack that has run out.
void terminateProcess(int status) noexcept {
  TerminateProcess(GetCurrentProcess(), static_cast<UINT>(status));
  ExitProcess(static_cast<UINT>(status));
}

}  // namespace plix::platform
