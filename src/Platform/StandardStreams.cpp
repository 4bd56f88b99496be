/*
 * Builds each standard stream over its raw device on first use, as a function-local static, and
 * routes the free write and flush functions through it. Standard output buffers by device,
 * standard error not at all.
 */
#include "Platform/StandardStreams.hpp"

#include "Platform/Platform.hpp"

namespace plix::platform {

OutStream& standardOutput() {
  static OutStream s(stdoutDevice(), "<stdout>", OutStream::Buffering::byDevice, nativeLineEnds());
  return s;
}

OutStream& standardError() {
  static OutStream s(stderrDevice(), "<stderr>", OutStream::Buffering::none, nativeLineEnds());
  return s;
}

void writeStdout(std::string_view text) { standardOutput().write(text); }
void flushStdout() { standardOutput().flush(); }
void writeStderr(std::string_view text) { standardError().write(text); }
void flushStderr() { standardError().flush(); }

}  // namespace plix::platform
