// The top-level run: runs the program's entry action and ends the process.
#pragma once

#include <functional>

namespace plix {

// Runs `entry` on the logic thread and exits: 0 after a complete run, 1 after
// a failure report, 252 after an interruption from the console.
[[noreturn]] void topLevelRun(const std::function<void()>& entry);

}  // namespace plix
