// Windows system error codes as POSIX error numbers, by the C runtime's
// table: every code it lists, EACCES for the other codes from 19 to 36,
// ENOEXEC for the other codes from 188 to 202, EINVAL for every other code.
// The numbers are this platform's own numbering of the POSIX names.
#pragma once

namespace plix::platform {

int errnoForWindowsError(unsigned long code);

}  // namespace plix::platform
