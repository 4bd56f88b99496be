// Files for reading, by descriptor. The text of a file is UTF-8 with LF line
// ends.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "Core/Interrupt.hpp"
#include "Failure/Failure.hpp"
#include "Platform/Platform.hpp"

namespace plix::platform {

namespace {

// An open descriptor. A FIFO is opened without waiting for a writer, so that
// opening never blocks; its first read opens it again, this time waiting, so
// that a reader still waits for a writer as a FIFO's reader does.
class Descriptor final : public InputFile::Handle {
 public:
  Descriptor(int fd, bool fifo) : fd_(fd), reopen_(fifo) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() override { ::close(fd_); }

  InputFile::ReadResult read(char* buffer, std::size_t size) override {
    if (reopen_) {
      reopen_ = false;
      if (const int e = reopenWaiting(); e != 0) return {0, e};
    }
    for (;;) {
      const ssize_t n = ::read(fd_, buffer, size);
      if (n >= 0) return {static_cast<std::size_t>(n), 0};
      if (errno != EINTR) return {0, errno};
      safePoint();
    }
  }

 private:
  // Opens the same FIFO again through the descriptor, waiting for a writer.
  int reopenWaiting() {
    const std::string self = "/proc/self/fd/" + std::to_string(fd_);
    for (;;) {
      const int fd = ::open(self.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
      if (fd >= 0) {
        ::close(fd_);
        fd_ = fd;
        return 0;
      }
      if (errno == ENOENT) break;  // no /proc: read the descriptor as it is
      if (errno != EINTR) return errno;
      safePoint();
    }
    const int flags = fcntl(fd_, F_GETFL);
    if (flags < 0 || fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK) != 0) return errno;
    return 0;
  }

  int fd_;
  bool reopen_;
};

}  // namespace

std::string errorMessage(int errorNumber) { return std::strerror(errorNumber); }

InputFile openForReading(const std::string& path) {
  const auto fail = [&](int error) {
    raise(IoFailure{reasonForErrno(error), "openFile", errorMessage(error), error, path});
  };
  int fd;
  for (;;) {
    // Non-blocking, so that a FIFO without a writer does not hold the open.
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd >= 0 || errno != EINTR) break;
    safePoint();
  }
  if (fd < 0) fail(errno);
  struct stat st {};
  if (fstat(fd, &st) != 0) {
    const int e = errno;
    ::close(fd);
    fail(e);
  }
  // A directory cannot be opened for reading as a file; as on the system
  // this program was first written for, that reads as access denied.
  if (S_ISDIR(st.st_mode)) {
    ::close(fd);
    fail(EACCES);
  }
  const bool fifo = S_ISFIFO(st.st_mode);
  if (!fifo) {
    // Every read of anything else waits as a read should.
    const int flags = fcntl(fd, F_GETFL);
    if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
      const int e = errno;
      ::close(fd);
      fail(e);
    }
  }
  return InputFile(std::make_unique<Descriptor>(fd, fifo));
}

std::unique_ptr<TextDecoder> fileTextDecoder() { return utf8TextDecoder(LineEnds::lf); }

}  // namespace plix::platform
