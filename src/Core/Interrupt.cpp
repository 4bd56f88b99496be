/*
 * Shares one process-wide flag between whoever requests the interruption and the safe points that
 * poll it.
 */
#include "Core/Interrupt.hpp"

#include <atomic>

namespace plix {

namespace {
std::atomic<bool> interruptFlag{false};
static_assert(std::atomic<bool>::is_always_lock_free, "the flag is set from a signal handler");
}  // namespace

// Relaxed order is enough because the flag publishes no other data.
void requestInterrupt() noexcept { interruptFlag.store(true, std::memory_order_relaxed); }

bool interruptRequested() noexcept { return interruptFlag.load(std::memory_order_relaxed); }

void safePoint() {
  if (interruptFlag.load(std::memory_order_relaxed)) [[unlikely]]
    throw Interrupted{};
}

}  // namespace plix
