#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <string>

#include "Failure/Failure.hpp"
#include "Platform/OutStream.hpp"

using namespace plix::platform;

namespace {

// A device that keeps what it is given. Its `during` hook runs inside each
// write, where a signal handler would interrupt the stream.
class Recorder final : public RawOutput {
 public:
  Result write(const char* data, std::size_t size) noexcept override {
    if (failWith != 0) return {0, failWith};
    if (during) {
      auto hook = std::move(during);
      hook();
    }
    const std::size_t n = size > maxPerWrite ? maxPerWrite : size;
    bytes.append(data, n);
    return {n, 0};
  }
  bool isTerminal() noexcept override { return terminal; }
  std::string encode(std::string_view utf8) override { return std::string(utf8); }

  std::string bytes;
  bool terminal = false;
  std::size_t maxPerWrite = 1 << 20;
  int failWith = 0;
  std::function<void()> during;
};

}  // namespace

TEST(OutStream, BuffersByDeviceAndTranslatesLineEnds) {
  Recorder file;
  OutStream toFile(file, "<stdout>", OutStream::Buffering::byDevice, LineEnds::crlf);
  toFile.write("one\ntwo\n");
  EXPECT_EQ(file.bytes, "") << "a file is block-buffered";
  toFile.flush();
  EXPECT_EQ(file.bytes, "one\r\ntwo\r\n");

  Recorder terminal;
  terminal.terminal = true;
  terminal.maxPerWrite = 3;  // short writes are carried on
  OutStream toTerminal(terminal, "<stdout>", OutStream::Buffering::byDevice, LineEnds::lf);
  toTerminal.write("line\npart");
  EXPECT_EQ(terminal.bytes, "line\n") << "a terminal is line-buffered";
  toTerminal.flush();
  EXPECT_EQ(terminal.bytes, "line\npart");
}

TEST(OutStream, AFailedWriteRaisesOnTheStreamAndKeepsItsBytes) {
  Recorder device;
  OutStream s(device, "<stdout>", OutStream::Buffering::none, LineEnds::lf);
  device.failWith = ENOSPC;
  try {
    s.write("kept");
    FAIL() << "no failure";
  } catch (const plix::Failure& f) {
    EXPECT_EQ(plix::failureText(f), "<stdout>: resource exhausted (" + std::string(std::strerror(ENOSPC)) + ")");
  }
  device.failWith = 0;
  s.flush();
  EXPECT_EQ(device.bytes, "kept");
}

// What a handler at the runtime's limits writes when it interrupts a write:
// nothing while the buffer is being changed, all of it otherwise.
TEST(OutStream, ARawFlushNeverWritesAHalfChangedBuffer) {
  Recorder device;
  OutStream s(device, "<stdout>", OutStream::Buffering::byDevice, LineEnds::lf);
  s.write("before ");
  std::string seenMidWrite = "unset";
  device.during = [&] {
    const std::size_t was = device.bytes.size();
    s.flushRaw();
    seenMidWrite = device.bytes.substr(was);
  };
  s.write(std::string(10'000, 'x'));  // past the block: drained, and the hook runs inside
  EXPECT_EQ(seenMidWrite, "");
  s.write("after");
  const std::size_t was = device.bytes.size();
  s.flushRaw();
  EXPECT_EQ(device.bytes.substr(was), "after");
}
