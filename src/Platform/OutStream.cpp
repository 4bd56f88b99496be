#include "Platform/OutStream.hpp"

#include <cerrno>

#include "Core/Interrupt.hpp"
#include "Failure/Failure.hpp"
#include "Platform/Platform.hpp"

namespace plix::platform {

void RawOutput::writeAll(const char* data, std::size_t size) noexcept {
  while (size > 0) {
    const Result r = write(data, size);
    data += r.written;
    size -= r.written;
    if (r.errorNumber != 0 && r.errorNumber != EINTR) return;
  }
}

void OutStream::write(std::string_view text) {
  const std::string bytes = raw_.encode(encodeLineEnds(text, lineEnds_));
  Busy busy(busy_);
  buffer_ += bytes;
  if (buffering_ == Buffering::none) {
    drain(buffer_.size());
  } else if (lineBuffered()) {
    const auto nl = buffer_.rfind('\n');
    if (nl != std::string::npos) drain(nl + 1);
  } else if (buffer_.size() >= blockSize) {
    drain(buffer_.size());
  }
}

void OutStream::flush() {
  Busy busy(busy_);
  drain(buffer_.size());
}

void OutStream::flushRaw() noexcept {
  if (busy_) return;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  raw_.writeAll(buffer_.data(), buffer_.size());
}

bool OutStream::lineBuffered() {
  if (terminal_ < 0) terminal_ = raw_.isTerminal() ? 1 : 0;
  return terminal_ == 1;
}

// Writes the first `end` bytes of the buffer. What could not be written stays
// buffered.
void OutStream::drain(std::size_t end) {
  std::size_t done = 0;
  while (done < end) {
    const RawOutput::Result r = raw_.write(buffer_.data() + done, end - done);
    done += r.written;
    // A write that makes no progress and names no failure would be retried
    // for ever; it is a failure of the device.
    const int e = r.errorNumber == 0 && r.written == 0 ? EIO : r.errorNumber;
    if (e == 0 || (e == EINTR && !interruptRequested())) continue;
    buffer_.erase(0, done);
    if (e == EINTR) throw Interrupted{};  // a write blocked when the console interrupted
    raise(IoFailure{reasonForErrno(e), "", errorMessage(e), e, std::string(name_)});
  }
  buffer_.erase(0, end);
}

}  // namespace plix::platform
