// Standard output and standard error on file descriptors 1 and 2. Text is
// UTF-8 with LF line ends, so bytes pass unchanged.
#include <unistd.h>

#include <cerrno>

#include "Platform/Platform.hpp"
#include "Platform/StandardStreams.hpp"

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

}  // namespace

LineEnds nativeLineEnds() { return LineEnds::lf; }

RawOutput& stdoutDevice() { return stdoutDescriptor; }
RawOutput& stderrDevice() { return stderrDescriptor; }

}  // namespace plix::platform
