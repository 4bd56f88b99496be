// Starting a program of this project as a Windows child process:
// CreateProcessW with its standard streams on the NUL device, pipes or a
// file, and a hidden console of its own, so that a Ctrl-C can reach it alone.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <stdexcept>

#include "Platform/Platform.hpp"
#include "Process.hpp"

namespace testsupport {

namespace {

using Clock = std::chrono::steady_clock;

std::wstring utf16(const std::string& utf8) {
  if (utf8.empty()) return std::wstring();
  const int size = static_cast<int>(utf8.size());
  const int count = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, nullptr, 0);
  if (count <= 0) throw std::invalid_argument("not UTF-8: " + utf8);
  std::wstring wide(static_cast<std::size_t>(count), L'\0');
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, wide.data(), count);
  return wide;
}

// A program path with forward slashes, as the build names its programs,
// with backslashes; a path from the root without a drive (/work/...) is on
// the current drive, under wine the one of the whole Unix file system.
std::wstring windowsPath(const std::string& path) {
  std::wstring wide = utf16(path);
  std::replace(wide.begin(), wide.end(), L'/', L'\\');
  return wide;
}

// The first word of a command line ends at the first blank, or, when it
// starts with a quote, at the next quote; backslashes are never special in
// it. So it is written as it is unless it is empty or holds a blank.
void appendFirstWord(std::wstring& line, const std::wstring& word) {
  const bool blank = word.find_first_of(L" \t") != std::wstring::npos;
  if (!word.empty() && !blank && word.front() != L'"') {
    line += word;
    return;
  }
  if (word.find(L'"') != std::wstring::npos) throw std::invalid_argument("a first word that cannot be quoted");
  line += L'"' + word + L'"';
}

// A later word is quoted when it is empty or holds a blank or a quote; in
// quotes, backslashes are doubled before a quote and before the closing one.
void appendWord(std::wstring& line, const std::wstring& word) {
  line += L' ';
  if (!word.empty() && word.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
    line += word;
    return;
  }
  line += L'"';
  std::size_t backslashes = 0;
  for (const wchar_t c : word) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    line.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
    line += c;
    backslashes = 0;
  }
  line.append(2 * backslashes, L'\\');
  line += L'"';
}

std::wstring commandLine(const Launch& launch) {
  std::wstring line;
  appendFirstWord(line, utf16(launch.argv0));
  for (const std::string& arg : launch.args) appendWord(line, utf16(arg));
  return line;
}

// Owns a handle; closes it at the latest when dropped.
class Handle {
 public:
  Handle() = default;
  explicit Handle(HANDLE h) : h_(h == INVALID_HANDLE_VALUE ? nullptr : h) {}
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  ~Handle() { close(); }
  Handle& operator=(HANDLE h) {
    close();
    h_ = h == INVALID_HANDLE_VALUE ? nullptr : h;
    return *this;
  }
  HANDLE get() const { return h_; }
  explicit operator bool() const { return h_ != nullptr; }
  void close() {
    if (h_ != nullptr) CloseHandle(h_);
    h_ = nullptr;
  }

 private:
  HANDLE h_ = nullptr;
};

// A pipe whose writing end is inheritable, the reading end not.
void makePipe(Handle& read, Handle& write) {
  SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
  HANDLE r = nullptr;
  HANDLE w = nullptr;
  if (!CreatePipe(&r, &w, &inheritable, 0)) throw std::runtime_error("CreatePipe");
  read = r;
  write = w;
  SetHandleInformation(r, HANDLE_FLAG_INHERIT, 0);
}

// Attaching to another console is the whole process's state: one Ctrl-C at
// a time.
std::mutex consoleLock;
// Ctrl-C notices this process has sent and will see itself, being attached
// to the console it sends them on.
std::atomic<int> ownInterruptions{0};

BOOL WINAPI swallowOwnInterruption(DWORD event) {
  if (event != CTRL_C_EVENT) return FALSE;
  int pending = ownInterruptions.load();
  while (pending > 0)
    if (ownInterruptions.compare_exchange_weak(pending, pending - 1)) return TRUE;
  return FALSE;  // a Ctrl-C of the user's: it ends the tests as ever
}

// Sends Ctrl-C to the processes attached to `pid`'s console, this one aside.
// A console program receives it only on its console; this process joins
// that console for the time it takes, and then goes back to its own, if it
// had one. Handled here by a handler, not by ignoring Ctrl-C: programs
// started meanwhile would inherit that, and the notice reaches this process
// on a thread of its own, possibly after the return.
void sendCtrlC(DWORD pid) {
  const std::lock_guard lock(consoleLock);
  static const bool handlerAdded = SetConsoleCtrlHandler(swallowOwnInterruption, TRUE) != FALSE;
  if (!handlerAdded) {
    ADD_FAILURE() << "SetConsoleCtrlHandler failed: " << GetLastError();
    return;
  }
  const DWORD standard[] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
  HANDLE saved[3];
  for (int i = 0; i < 3; ++i) saved[i] = GetStdHandle(standard[i]);
  const bool hadConsole = FreeConsole() != FALSE;
  if (!AttachConsole(pid)) {
    ADD_FAILURE() << "cannot attach to the program's console: " << GetLastError();
  } else {
    ++ownInterruptions;
    if (!GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0)) {
      --ownInterruptions;
      ADD_FAILURE() << "GenerateConsoleCtrlEvent failed: " << GetLastError();
    }
    FreeConsole();
  }
  // This process's console is that of the process that started it.
  if (hadConsole) AttachConsole(ATTACH_PARENT_PROCESS);
  for (int i = 0; i < 3; ++i) SetStdHandle(standard[i], saved[i]);
}

// Reads a pipe to its end on a thread of its own, into a string shared
// with the test's thread.
struct Reader {
  Handle pipe;
  Handle thread;
  std::string data;
  bool ended = true;
};

}  // namespace

struct Running::Impl {
  explicit Impl(const Launch& launch) : patience_(launch.patience) {
    if (launch.unprivileged || !launch.ignoredSignals.empty() || launch.addressSpaceLimit != 0 ||
        launch.fileSizeLimit != 0 || launch.stdoutTo == Stdout::devFull || launch.stdoutTo == Stdout::terminal) {
      ADD_FAILURE() << "a POSIX-only option of Launch, not started: " << launch.program;
      return;
    }
    Handle childOut;
    switch (launch.stdoutTo) {
      case Stdout::pipe: makePipe(out_.pipe, childOut); break;
      case Stdout::closedPipe:
        makePipe(out_.pipe, childOut);
        out_.pipe.close();  // nobody will ever read
        break;
      case Stdout::file: {
        SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
        childOut = CreateFileW(launch.stdoutFile.wstring().c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                               &inheritable, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        break;
      }
      default: break;
    }
    Handle childErr;
    makePipe(err_.pipe, childErr);
    if (launch.stderrClosed) err_.pipe.close();
    SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
    Handle childIn(
        CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable, OPEN_EXISTING, 0, nullptr));
    if (!childOut || !childIn) throw std::runtime_error("cannot open the program's streams");

    // The child inherits its three streams and nothing else.
    HANDLE inherited[] = {childIn.get(), childOut.get(), childErr.get()};
    SIZE_T size = 0;
    InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
    std::vector<char> attributes(size);
    const auto list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(attributes.data());
    if (!InitializeProcThreadAttributeList(list, 1, 0, &size) ||
        !UpdateProcThreadAttribute(list, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, inherited, sizeof inherited, nullptr,
                                   nullptr))
      throw std::runtime_error("cannot list the inherited handles");

    STARTUPINFOEXW startup{};
    startup.StartupInfo.cb = sizeof startup;
    startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES | STARTF_USESHOWWINDOW;
    startup.StartupInfo.wShowWindow = SW_HIDE;  // the console's window
    startup.StartupInfo.hStdInput = childIn.get();
    startup.StartupInfo.hStdOutput = childOut.get();
    startup.StartupInfo.hStdError = childErr.get();
    startup.lpAttributeList = list;
    const DWORD console = launch.withoutConsole ? DETACHED_PROCESS : CREATE_NEW_CONSOLE;
    std::wstring line = commandLine(launch);
    const std::wstring program = windowsPath(launch.program);
    const std::wstring cwd = fs::path(launch.cwd).make_preferred().wstring();
    PROCESS_INFORMATION info{};
    const BOOL created = CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, TRUE,
                                        console | EXTENDED_STARTUPINFO_PRESENT | CREATE_UNICODE_ENVIRONMENT, nullptr,
                                        cwd.c_str(), &startup.StartupInfo, &info);
    const DWORD error = GetLastError();
    DeleteProcThreadAttributeList(list);
    if (!created) throw std::runtime_error("cannot start " + launch.program + ": error " + std::to_string(error));
    process_ = info.hProcess;
    CloseHandle(info.hThread);
    pid_ = info.dwProcessId;
    withoutConsole_ = launch.withoutConsole;
    // The child's ends go now: each pipe ends when the child is gone.
    childOut.close();
    childErr.close();
    startReading(out_);
    startReading(err_);
  }

  ~Impl() {
    if (process_ && WaitForSingleObject(process_.get(), 0) == WAIT_TIMEOUT) {
      TerminateProcess(process_.get(), 1);
      WaitForSingleObject(process_.get(), INFINITE);
    }
    stopReading(INFINITE);
  }

  // Reads until standard output holds `marker`; false if it never does.
  bool awaitOutput(const std::string& marker) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, patience_, [&] {
      return out_.data.find(marker) != std::string::npos || (out_.ended && err_.ended);
    }) && out_.data.find(marker) != std::string::npos;
  }

  void interrupt() {
    if (!process_) return;
    if (withoutConsole_) {
      ADD_FAILURE() << "a program without a console cannot be interrupted";
      return;
    }
    sendCtrlC(pid_);
  }

  const std::string& outputSoFar() {
    std::lock_guard lock(mutex_);
    soFar_ = out_.data;
    return soFar_;
  }

  // Waits for the exit, and for both streams to end.
  Outcome finish() {
    Outcome outcome;
    if (!process_) return outcome;
    const auto deadline = Clock::now() + patience_;
    if (WaitForSingleObject(process_.get(), millisecondsUntil(deadline)) != WAIT_OBJECT_0) {
      TerminateProcess(process_.get(), 1);
      WaitForSingleObject(process_.get(), INFINITE);
      ADD_FAILURE() << "the program hung";
      stopReading(INFINITE);
      return outcome;
    }
    DWORD code = 0;
    GetExitCodeProcess(process_.get(), &code);
    // Only the child writes to the pipes, but something it started could
    // have kept them open.
    if (!stopReading(std::max<DWORD>(millisecondsUntil(deadline), 1000))) ADD_FAILURE() << "the output never ended";
    outcome.status = static_cast<int>(code);
    outcome.out = out_.data;
    outcome.err = err_.data;
    return outcome;
  }

  static DWORD millisecondsUntil(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return static_cast<DWORD>(std::clamp<long long>(left, 0, 0x7FFFFFFF));
  }

  struct ReaderStart {
    Impl* self;
    Reader* reader;
  };

  static DWORD WINAPI readToEnd(void* start) {
    const auto [self, reader] = *static_cast<ReaderStart*>(start);
    delete static_cast<ReaderStart*>(start);
    char buffer[65536];
    DWORD got = 0;
    // A successful read of nothing is a write of nothing, not the end.
    while (ReadFile(reader->pipe.get(), buffer, sizeof buffer, &got, nullptr)) {
      const std::lock_guard lock(self->mutex_);
      reader->data.append(buffer, got);
      self->changed_.notify_all();
    }
    const std::lock_guard lock(self->mutex_);
    reader->ended = true;
    self->changed_.notify_all();
    return 0;
  }

  void startReading(Reader& reader) {
    if (!reader.pipe) return;
    reader.ended = false;
    reader.thread = CreateThread(nullptr, 0, readToEnd, new ReaderStart{this, &reader}, 0, nullptr);
    if (!reader.thread) throw std::runtime_error("cannot start a reader");
  }

  // Waits up to `ms` for both readers to reach the end, then cuts them off;
  // false if it had to.
  bool stopReading(DWORD ms) {
    bool whole = true;
    for (Reader* reader : {&out_, &err_}) {
      if (!reader->thread) continue;
      if (WaitForSingleObject(reader->thread.get(), ms) != WAIT_OBJECT_0) {
        whole = false;
        while (WaitForSingleObject(reader->thread.get(), 10) == WAIT_TIMEOUT) CancelSynchronousIo(reader->thread.get());
      }
      reader->thread.close();
      reader->pipe.close();
    }
    return whole;
  }

  std::chrono::seconds patience_;
  Handle process_;
  DWORD pid_ = 0;
  bool withoutConsole_ = false;
  std::mutex mutex_;  // guards the readers' data and ends
  std::condition_variable changed_;
  Reader out_;
  Reader err_;
  std::string soFar_;
};

Running::Running(const Launch& launch) : impl_(std::make_unique<Impl>(launch)) {}
Running::~Running() = default;
bool Running::awaitOutput(const std::string& marker) { return impl_->awaitOutput(marker); }
void Running::interrupt() { impl_->interrupt(); }
Outcome Running::finish() { return impl_->finish(); }
void Running::signal(int) { ADD_FAILURE() << "signals are POSIX only"; }
bool Running::awaitStop() {
  ADD_FAILURE() << "stopping is POSIX only";
  return false;
}
const std::string& Running::outputSoFar() { return impl_->outputSoFar(); }

Outcome run(const Launch& launch) { return Running(launch).finish(); }

std::string lines(std::string_view text) {
  return plix::platform::encodeLineEnds(text, plix::platform::nativeLineEnds());
}

}  // namespace testsupport
