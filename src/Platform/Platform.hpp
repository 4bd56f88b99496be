// The platform layer: what the program needs of the operating system, behind
// one interface with an implementation per system (Posix/, Windows/). The
// rules that do not depend on the system (line ends, the program name, the
// Windows error codes, the buffered text stream, UTF-8 file text) sit beside
// it and are the same everywhere.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "Platform/LineEnds.hpp"
#include "Platform/TextDecoder.hpp"

namespace plix::platform {

// The line convention of the platform's text streams and files.
LineEnds nativeLineEnds();

// ---- Process ----------------------------------------------------------------

// The program name of failure reports, fixed when the process starts.
const std::string& programName();

// Runs the process: takes over the console's interruption notices (those the
// caller has not chosen to ignore), prepares the ends at the runtime's
// limits, runs `logic` on a thread with a large stack, and ends the process
// with the status it gives, at once.
[[noreturn]] void runProcess(const std::function<int()>& logic);

// Runs `logic` on a thread with a large stack, guarded so that running out
// of it is reported, and gives back its result (or rethrows what it threw).
int runOnLargeStack(const std::function<int()>& logic);

// ---- The runtime's own limits -----------------------------------------------

enum class RuntimeLimit { memory, stack };
inline constexpr int outOfMemoryStatus = 251;
inline constexpr int stackOverflowStatus = 2;

// Flushes standard output as far as it can, writes "<program name>: out of
// memory" or ": stack overflow" and a line end to standard error, and ends
// the process. Needs no memory; safe where a signal handler may run.
[[noreturn]] void endAtRuntimeLimit(RuntimeLimit limit) noexcept;

// ---- Files ------------------------------------------------------------------

// A file open for reading; closed when the last handle goes.
class InputFile {
 public:
  struct ReadResult {
    std::size_t count;  // bytes read; 0 with no failure at the end of the file
    int errorNumber;    // 0, or the failure's error number
  };
  // The system's open file.
  class Handle {
   public:
    virtual ~Handle() = default;
    // Reads up to `size` bytes. A read cut short by a signal is a safe point.
    virtual ReadResult read(char* buffer, std::size_t size) = 0;
  };

  InputFile();
  explicit InputFile(std::unique_ptr<Handle> handle);
  InputFile(InputFile&&) noexcept;
  InputFile& operator=(InputFile&&) noexcept;
  ~InputFile();

  // Reads up to `size` bytes. A read cut short by a signal is a safe point.
  ReadResult read(char* buffer, std::size_t size);
  void close();
  bool isOpen() const { return handle_ != nullptr; }

 private:
  std::unique_ptr<Handle> handle_;
};

// Opens a file for reading, without waiting for a writer of a pipe; raises
// the I/O failure "openFile" for `path` when it cannot (a directory gives
// "permission denied").
InputFile openForReading(const std::string& path);

// The platform's message for an error number.
std::string errorMessage(int errorNumber);

// The decoder of the platform's text files.
std::unique_ptr<TextDecoder> fileTextDecoder();

// ---- Standard streams (text mode) ------------------------------------------

// Writes UTF-8 text to standard output, each '\n' in the platform's line
// convention. Line-buffered on a terminal, block-buffered otherwise; a write
// that fails raises an I/O failure on "<stdout>".
void writeStdout(std::string_view text);
// Flushes standard output; a failure raises an I/O failure on "<stdout>".
void flushStdout();
// Standard error is unbuffered: each call writes its text at once; a failure
// raises an I/O failure on "<stderr>".
void writeStderr(std::string_view text);
void flushStderr();

}  // namespace plix::platform
