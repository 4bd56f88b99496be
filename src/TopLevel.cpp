/*
 * Runs the entry action on a large stack, turns the way it ended into an exit status, then flushes
 * both output streams and exits.
 */
#include "TopLevel.hpp"

#include <cstdlib>

#include "Failure.hpp"
#include "Platform.hpp"

namespace plix {

void topLevelRun(const std::function<void()>& entry) {
  platform::installInterruptHandlers();
  int status = platform::runOnLargeStack([&]() -> int {
    try {
      entry();
      return 0;
    } catch (const platform::Interrupted&) {
      return 252;
    } catch (const Failure& f) {
      // Output comes before the report, and a failed flush must not suppress the report.
      try {
        platform::flushStdout();
      } catch (...) {
      }
      platform::writeStderr(platform::programName() + ": " + failureText(f) + "\n");
      return 1;
    }
  });
  try {
    platform::flushStdout();
  } catch (...) {
  }
  try {
    platform::flushStderr();
  } catch (...) {
  }
  std::exit(status);
}

}  // namespace plix
