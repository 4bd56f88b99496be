// The top-level run: runs the program's entry action and ends the process.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "Failure/Failure.hpp"

namespace plix {

// Runs `entry` on the logic thread and ends the process: 0 after a complete
// run (and after a broken pipe on standard output), 1 after a failure report,
// 252 after an interruption from the console. At the runtime's own limits it
// ends with a one-line report: 251 when memory runs out, 2 when the stack
// does.
[[noreturn]] void topLevelRun(const std::function<void()>& entry);

// The failure report as standard error receives it, line ends as '\n':
// the program name, ": ", the failure's text and a line end.
std::string failureReport(std::string_view programName, const Failure& failure);

}  // namespace plix
