// The asynchronous interruption of the running computation.
//
// The platform's console handling requests the interruption (from a signal
// handler or a handler thread); the computation takes it at its next safe
// point, where `safePoint()` throws `Interrupted`. Every deferred computation
// begins with a safe point, and so does every step of a loop whose length
// comes from the input. Once requested, the interruption stays requested.
#pragma once

namespace plix {

// Thrown at the next safe point after an interruption was requested.
struct Interrupted {};

// Marks the computation as interrupted; async-signal-safe and thread-safe.
void requestInterrupt() noexcept;
bool interruptRequested() noexcept;

// Throws `Interrupted` when an interruption was requested.
void safePoint();

}  // namespace plix
