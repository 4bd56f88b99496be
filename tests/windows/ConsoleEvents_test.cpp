/*
 * Checks, row by row, the response computed for a console control event as a plain value, so no
 * handler is installed and no real event is raised.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <vector>

#include "Platform/Windows/ConsoleEvents.hpp"

using plix::platform::windows::consoleEventResponse;

TEST(ConsoleEvents, InterruptOnKeysAndCloseIgnoreSessionEndsPassOnTheRest) {
  struct Row {
    unsigned long event;
    // In these rows an event that interrupts is also handled, but not the reverse: logoff and
    // shutdown are handled without interrupting.
    bool interrupts, holdsUntilEnd, handled;
  };
  // The bare numbers are ones windows.h gives no event: 3 and 4 lie between CTRL_CLOSE_EVENT (2)
  // and CTRL_LOGOFF_EVENT (5), 7 follows CTRL_SHUTDOWN_EVENT (6).
  const std::vector<Row> rows = {
      {CTRL_C_EVENT, true, false, true},
      {CTRL_BREAK_EVENT, true, false, true},
      // The system ends the process when the handler returns.
      {CTRL_CLOSE_EVENT, true, true, true},
      // Handled, or the default handler would end the process.
      {CTRL_LOGOFF_EVENT, false, false, true},
      {CTRL_SHUTDOWN_EVENT, false, false, true},
      {3, false, false, false},
      {4, false, false, false},
      {7, false, false, false},
  };
  for (const Row& row : rows) {
    const auto response = consoleEventResponse(row.event);
    // The event number in the message tells which row failed, as the loop goes on after a failure.
    EXPECT_EQ(response.interrupts, row.interrupts) << row.event;
    EXPECT_EQ(response.holdsUntilEnd, row.holdsUntilEnd) << row.event;
    EXPECT_EQ(response.handled, row.handled) << row.event;
  }
}
