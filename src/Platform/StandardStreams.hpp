// The standard streams, shared by every system: each system gives the raw
// devices, the streams above them are the same everywhere. For the platform's
// own files.
#pragma once

#include <cstddef>

#include "Platform/OutStream.hpp"

namespace plix::platform {

// The system's standard output and standard error devices.
RawOutput& stdoutDevice();
RawOutput& stderrDevice();

OutStream& standardOutput();
OutStream& standardError();

}  // namespace plix::platform
