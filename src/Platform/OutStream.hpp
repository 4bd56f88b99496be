// A standard stream in text mode: UTF-8 text in, the platform's bytes out.
//
// Each '\n' is written as the platform's line end and the text is encoded as
// the platform's stream encoding. Buffering is by device (line-buffered on a
// terminal, block-buffered otherwise) or none. What could not be written
// stays buffered. A write that fails raises an I/O failure on the stream's
// name; one cut short by the console interruption throws `Interrupted`.
// `flushRaw` may run in a signal handler: it never sees a half-changed buffer.
#pragma once

#include <atomic>
#include <csignal>
#include <cstddef>
#include <string>
#include <string_view>

#include "Platform/LineEnds.hpp"

namespace plix::platform {

// The platform's side of a standard stream.
class RawOutput {
 public:
  struct Result {
    std::size_t written;  // bytes written, from the start
    int errorNumber;      // 0, or the failure's error number
  };

  // Writes some of the bytes (retrying nothing). Async-signal-safe.
  virtual Result write(const char* data, std::size_t size) noexcept = 0;
  virtual bool isTerminal() noexcept = 0;
  // The stream's bytes for UTF-8 text.
  virtual std::string encode(std::string_view utf8) = 0;

  // Writes all bytes, retrying an interrupted write, giving up at any other
  // failure. Async-signal-safe.
  void writeAll(const char* data, std::size_t size) noexcept;

 protected:
  ~RawOutput() = default;
};

class OutStream {
 public:
  enum class Buffering { byDevice, none };

  OutStream(RawOutput& raw, const char* name, Buffering buffering, LineEnds lineEnds)
      : raw_(raw), name_(name), buffering_(buffering), lineEnds_(lineEnds) {}

  void write(std::string_view text);
  void flush();
  // Writes what is buffered, ignoring failures, for the ends at the runtime's
  // limits. Does nothing while a write is under way.
  void flushRaw() noexcept;

 private:
  static constexpr std::size_t blockSize = 8192;

  // Marks the buffer as being changed. The signal fences keep every change of
  // the buffer between the two stores of the flag, as a handler on this
  // thread sees them.
  class Busy {
   public:
    explicit Busy(volatile std::sig_atomic_t& flag) : flag_(flag) {
      flag_ = 1;
      std::atomic_signal_fence(std::memory_order_seq_cst);
    }
    ~Busy() {
      std::atomic_signal_fence(std::memory_order_seq_cst);
      flag_ = 0;
    }
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;

   private:
    volatile std::sig_atomic_t& flag_;
  };

  bool lineBuffered();
  void drain(std::size_t end);

  RawOutput& raw_;
  const char* name_;
  Buffering buffering_;
  LineEnds lineEnds_;
  int terminal_ = -1;  // unknown until the first write
  volatile std::sig_atomic_t busy_ = 0;
  std::string buffer_;
};

}  // namespace plix::platform
