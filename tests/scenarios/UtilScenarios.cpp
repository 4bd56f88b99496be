// Scenarios of the utility module's loops, run under the top-level run.
#include <chrono>
#include <cstdint>
#include <thread>

#include "Core/Interrupt.hpp"
#include "Core/List.hpp"
#include "Platform/Platform.hpp"
#include "PlixUtil/Rotation.hpp"
#include "Scenarios.hpp"

// A rotation by a count far beyond what memory holds, interrupted while it
// sets its steps up: another thread requests the interruption, as the
// console's handling does, soon after the setting up has begun.
SCENARIO("util-rotate-huge-count") {
  const plix::List<std::int64_t> xs = plix::fromVector<std::int64_t>({1, 2, 3});
  std::thread([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    plix::requestInterrupt();
  }).detach();
  const plix::List<std::int64_t> rotated = PlixUtil::rotateR(std::int64_t{1} << 62, xs);
  plix::platform::writeStdout(rotated.empty() ? "empty\n" : "rotated\n");
}
