// Standard output and standard error on file descriptors 1 and 2. Text is
// UTF-8 with LF line ends, so bytes pass unchanged.
#include "Platform/Posix/Streams.hpp"

#include <unistd.h>

#include <cerrno>

#include "Platform/Platform.hpp"

namespace plix::platform {

namespace {

class Descriptor final : public RawOutput {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}

  Result write(const char* data, std::size_t size) noexcept override {
    const ssize_t n = ::write(fd_, data, size);
    if (n < 0) return {0, errno};
    return {static_cast<std::size_t>(n), 0};
  }
  bool isTerminal() noexcept override { return isatty(fd_) == 1; }
  std::string encode(std::string_view utf8) override { return std::string(utf8); }

 private:
  int fd_;
};

Descriptor stdoutDescriptor(STDOUT_FILENO);
Descriptor stderrDescriptor(STDERR_FILENO);

OutStream& standardError() {
  static OutStream s(stderrDescriptor, "<stderr>", OutStream::Buffering::none, LineEnds::lf);
  return s;
}

}  // namespace

LineEnds nativeLineEnds() { return LineEnds::lf; }

OutStream& posix::standardOutput() {
  static OutStream s(stdoutDescriptor, "<stdout>", OutStream::Buffering::byDevice, LineEnds::lf);
  return s;
}

void posix::writeStderrRaw(const char* data, std::size_t size) noexcept { stderrDescriptor.writeAll(data, size); }

void writeStdout(std::string_view text) { posix::standardOutput().write(text); }
void flushStdout() { posix::standardOutput().flush(); }
void writeStderr(std::string_view text) { standardError().write(text); }
void flushStderr() { standardError().flush(); }

}  // namespace plix::platform
