// The ends at the runtime's limits, shared by every system: the one-line
// reports are made before they can be needed, so that writing one needs no
// memory. For the platform's own files.
#pragma once

namespace plix::platform {

// Makes the reports and takes over std::terminate, where a std::bad_alloc
// that met a noexcept boundary ends as running out of memory. Once, at the
// start of the process, after the program name is fixed.
void prepareRuntimeLimitEnds();

// Ends the process at once with `status`: no more code of the program runs,
// none of the runtime's or the system's libraries' clean-up either.
[[noreturn]] void terminateProcess(int status) noexcept;

}  // namespace plix::platform
