// Standard output and standard error on the process's standard handles, in
// text mode: each '\n' is written as CR LF and the text is encoded in the
// current code page. A stream is a console when its handle is a character
// device in console mode (the NUL device is a character device too, but no
// console). A missing standard handle fails every write with EBADF.
#include <windows.h>

#include <algorithm>
#include <cerrno>

#include "Core/Interrupt.hpp"
#include "Platform/Platform.hpp"
#include "Platform/StandardStreams.hpp"
#include "Platform/Windows/CodePage.hpp"
#include "Platform/WindowsErrors.hpp"

namespace plix::platform {

namespace {

// Older consoles refuse a single write much larger than this.
constexpr std::size_t maxWrite = 32 * 1024;

class StandardHandle final : public RawOutput {
 public:
  constexpr explicit StandardHandle(DWORD which) : which_(which) {}

  Result write(const char* data, std::size_t size) noexcept override {
    const HANDLE handle = GetStdHandle(which_);
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return {0, EBADF};
    DWORD written = 0;
    if (WriteFile(handle, data, static_cast<DWORD>(std::min(size, maxWrite)), &written, nullptr)) return {written, 0};
    const DWORD code = GetLastError();
    // The console interruption cancels a write that blocks.
    if (code == ERROR_OPERATION_ABORTED && interruptRequested()) return {written, EINTR};
    // No reader on the other end is a broken pipe on a write, whichever code
    // names it: Windows gives ERROR_NO_DATA, wine ERROR_PIPE_NOT_CONNECTED,
    // which the C runtime's table does not list.
    if (code == ERROR_PIPE_NOT_CONNECTED) return {written, EPIPE};
    return {written, errnoForWindowsError(code)};
  }

  bool isTerminal() noexcept override {
    const HANDLE handle = GetStdHandle(which_);
    DWORD mode = 0;
    return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetFileType(handle) == FILE_TYPE_CHAR &&
           GetConsoleMode(handle, &mode) != FALSE;
  }

  std::string encode(std::string_view utf8) override {
    return windows::encodeInCodePage(utf8, windows::currentCodePage());
  }

 private:
  DWORD which_;
};

StandardHandle stdoutHandle(STD_OUTPUT_HANDLE);
StandardHandle stderrHandle(STD_ERROR_HANDLE);

}  // namespace

LineEnds nativeLineEnds() { return LineEnds::crlf; }

RawOutput& stdoutDevice() { return stdoutHandle; }
RawOutput& stderrDevice() { return stderrHandle; }

}  // namespace plix::platform
