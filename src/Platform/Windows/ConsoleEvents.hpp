// The console's control notices and what the process does on each.
//
// Ctrl-C, Ctrl-Break and the closing of the console interrupt the
// computation, which then ends with the interruption's status. The system
// ends the process as soon as the handler of a close notice returns, so that
// handler holds on until the process has ended by itself. Logoff and
// shutdown are ignored: the handler reports them handled, as returning
// "not handled" would pass them on to the system's default handler, which
// ends the process. (An interactive process is ended with its session
// anyway; a process that outlives sessions, as a service's does, runs on.)
// Notices of other kinds go on to the next handler.
#pragma once

namespace plix::platform::windows {

struct ConsoleEventResponse {
  bool interrupts;     // requests the interruption of the computation
  bool holdsUntilEnd;  // the handler does not return before the process ends
  bool handled;        // the handler's result: no later handler, nor the default one, runs
};

// The response to a notice (CTRL_C_EVENT, CTRL_CLOSE_EVENT, ...).
ConsoleEventResponse consoleEventResponse(unsigned long event);

}  // namespace plix::platform::windows
