/*
 * Picks the three flags for a console control event in one switch, without state or side effects;
 * interrupting the computation and waiting are left to the handler that acts on the flags.
 */
#include "Platform/Windows/ConsoleEvents.hpp"

#include <windows.h>

namespace plix::platform::windows {

ConsoleEventResponse consoleEventResponse(unsigned long event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT: return {.interrupts = true, .holdsUntilEnd = false, .handled = true};
    case CTRL_CLOSE_EVENT: return {.interrupts = true, .holdsUntilEnd = true, .handled = true};
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT: return {.interrupts = false, .holdsUntilEnd = false, .handled = true};
    default: return {.interrupts = false, .holdsUntilEnd = false, .handled = false};
  }
}

}  // namespace plix::platform::windows
