// The platform layer: what the program needs of the operating system, behind
// one small interface. The POSIX implementation is Posix/Platform.cpp; the
// pure rules (line ends, program name, Windows error codes) are Rules.cpp,
// the same on every platform.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace plix::platform {

// ---- Pure rules, the same on every platform --------------------------------

enum class LineEnds { lf, crlf };
#ifdef _WIN32
inline constexpr LineEnds nativeLineEnds = LineEnds::crlf;
#else
inline constexpr LineEnds nativeLineEnds = LineEnds::lf;
#endif

// Text to bytes: each '\n' becomes the convention's line end.
std::string encodeLineEnds(std::string_view text, LineEnds convention);
// The same, appended to `out`.
void appendLineEnds(std::string& out, std::string_view text, LineEnds convention);

// Bytes to text, chunk by chunk: with CR LF, each CR LF pair becomes '\n' and
// a lone CR stays; a CR at the end of a chunk waits for the next one.
class LineEndDecoder {
 public:
  explicit LineEndDecoder(LineEnds convention) : convention_(convention) {}
  // Appends the decoded form of `bytes` to `out`.
  void feed(std::string_view bytes, std::string& out);
  // End of input: a CR still waiting is a character of its own.
  void finish(std::string& out);

 private:
  LineEnds convention_;
  bool pendingCr_ = false;
};

// The program name from the first word of the command line: everything after
// the last '/' or '\', the first character never taken as a separator.
std::string programNameFromWord(std::string_view firstWord);

// A Windows system error code as a POSIX error number (this platform's
// numbering of the POSIX names).
int errnoForWindowsError(unsigned long code);

// ---- Process ----------------------------------------------------------------

// The program name of failure reports, fixed the first time it is asked for
// (the top-level run asks when the process starts).
const std::string& programName();

// Runs `logic` on one thread with a stack deep enough for long chains of
// nested deferred computations, and gives back its result (or rethrows what
// it threw). The console interruption signals are taken by that thread.
int runOnLargeStack(const std::function<int()>& logic);

// Installs the console interruption handlers (SIGINT, SIGQUIT, SIGHUP) and
// ignores SIGPIPE, so a write to a closed pipe fails with EPIPE.
void installInterruptHandlers();

// ---- The runtime's own limits -----------------------------------------------

enum class RuntimeLimit { memory, stack };
inline constexpr int outOfMemoryStatus = 251;
inline constexpr int stackOverflowStatus = 2;

// Prepares the one-line reports of the runtime's limits (so that writing one
// needs no memory), recognises a stack overflow on the large stack, and ends
// the process at std::terminate with std::bad_alloc in flight. Called once at
// start, after the program name is fixed.
void installRuntimeLimitHandlers();

// Bounds the process's memory by what the machine has available, so that
// running out is an allocation failure and not the system's out-of-memory
// killer. Called on the logic thread once its stack exists.
void capMemory();

// Flushes standard output as far as it can, writes "<program name>: out of
// memory" or ": stack overflow" and a line end to standard error, and ends
// the process. Needs no memory; safe in a signal handler when standard output
// is not in the middle of a write.
[[noreturn]] void endAtRuntimeLimit(RuntimeLimit limit) noexcept;

// Ends the process at once with `status`; nothing else runs.
[[noreturn]] void exitProcess(int status) noexcept;

// ---- Files ------------------------------------------------------------------

// A file open for reading; closed when the last handle goes.
class InputFile {
 public:
  InputFile() = default;
  explicit InputFile(int fd) : fd_(fd) {}
  InputFile(InputFile&& o) noexcept : fd_(o.fd_) { o.fd_ = -1; }
  InputFile& operator=(InputFile&& o) noexcept;
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;
  ~InputFile() { close(); }

  // Reads up to `size` bytes; gives the count (0 at the end) or -1 with
  // `errorNumber` set.
  long read(char* buffer, std::size_t size, int& errorNumber);
  void close();
  bool isOpen() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

// Opens a file for reading; raises the I/O failure "openFile" for `path`
// when it cannot (a directory gives "permission denied").
InputFile openForReading(const std::string& path);

// The platform's message for an error number.
std::string errorMessage(int errorNumber);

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
