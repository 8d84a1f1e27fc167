#pragma once

#include <functional>

// Waits on the UI thread while queued events (engine results among them)
// keep being delivered, but no user input: the user cannot act on a window
// that is in the middle of a sign-in. A wait sleeps in its event loop until
// wake() or the time-out, and tests `done` after each wake; it returns
// whether `done` turned true.
namespace eventwait {
bool waitFor(int timeoutMs, const std::function<bool()>& done = {});
// Something a wait may be waiting for has happened: every wait in progress
// tests its condition again. UI thread only.
void wake();
}  // namespace eventwait
