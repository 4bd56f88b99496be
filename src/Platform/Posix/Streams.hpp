// The POSIX standard streams, for the other POSIX files of the platform.
#pragma once

#include "Platform/OutStream.hpp"

namespace plix::platform::posix {

OutStream& standardOutput();
// Writes all bytes to standard error, unbuffered and untranslated, ignoring
// failures. Async-signal-safe.
void writeStderrRaw(const char* data, std::size_t size) noexcept;

}  // namespace plix::platform::posix
