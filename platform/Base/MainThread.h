#pragma once
// Work handed to the main (Qt GUI) thread.

#include <functional>

namespace mv {

bool isMainThread();

// Runs `work` on the main thread: queued behind the main thread's pending events, and waiting
// for it when `wait` is set. A caller already on the main thread runs it at once, since a
// blocking queued call from the main thread to itself would never return. Without an
// application object there is no main loop to queue to, and the work runs on the caller.
void runOnMainThread(std::function<void()> work, bool wait);

} // namespace mv
