// Files for reading, by handle. The path is UTF-8, opened as UTF-16; the
// text of a file is in the current code page with CR LF line ends.
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

#include "Core/Interrupt.hpp"
#include "Failure/Failure.hpp"
#include "Platform/Platform.hpp"
#include "Platform/Windows/CodePage.hpp"
#include "Platform/WindowsErrors.hpp"

namespace plix::platform {

namespace {

// ReadFile counts in a DWORD.
constexpr std::size_t maxRead = std::size_t{1} << 30;

// An open file handle, closed with the last InputFile that holds it.
class FileHandle final : public InputFile::Handle {
 public:
  explicit FileHandle(HANDLE handle) : handle_(handle) {}
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  ~FileHandle() override { CloseHandle(handle_); }

  InputFile::ReadResult read(char* buffer, std::size_t size) override {
    DWORD got = 0;
    if (ReadFile(handle_, buffer, static_cast<DWORD>(std::min(size, maxRead)), &got, nullptr)) return {got, 0};
    const DWORD code = GetLastError();
    // A pipe whose writer has gone, or a read past the end.
    if (code == ERROR_BROKEN_PIPE || code == ERROR_HANDLE_EOF) return {0, 0};
    // The console interruption cancels a read that blocks.
    if (code == ERROR_OPERATION_ABORTED) safePoint();
    return {0, errnoForWindowsError(code)};
  }

 private:
  HANDLE handle_;
};

}  // namespace

// The C runtime's text for its own error numbers.
std::string errorMessage(int errorNumber) { return std::strerror(errorNumber); }

// A directory is refused by CreateFileW itself (ERROR_ACCESS_DENIED), as
// opening one needs FILE_FLAG_BACKUP_SEMANTICS. A named pipe with no free
// instance is refused at once (ERROR_PIPE_BUSY): opening never waits.
InputFile openForReading(const std::string& path) {
  const auto fail = [&](DWORD code) {
    const int error = errnoForWindowsError(code);
    raise(IoFailure{reasonForErrno(error), "openFile", errorMessage(error), error, path});
  };
  // A path that is not UTF-8, or that holds a NUL, names no file.
  const std::optional<std::wstring> wide = windows::utf16FromUtf8(path);
  if (!wide || wide->find(L'\0') != std::wstring::npos) fail(ERROR_INVALID_NAME);
  const HANDLE handle = CreateFileW(wide->c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) fail(GetLastError());
  return InputFile(std::make_unique<FileHandle>(handle));
}

std::unique_ptr<TextDecoder> fileTextDecoder() {
  return windows::codePageTextDecoder(windows::currentCodePage(), LineEnds::crlf);
}

}  // namespace plix::platform
