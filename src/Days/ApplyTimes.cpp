/*
 * Raises an ErrorCall whose message ends with the offending count, such as -1.
 */
#include "Days/ApplyTimes.hpp"

#include <string>

#include "Failure/Failure.hpp"

namespace Days::Day11 {

void raiseNegativeCount(std::int64_t count) {
  plix::raise(plix::ErrorCall{"applyTimes: negative count " + std::to_string(count), {}});
}

}  // namespace Days::Day11
