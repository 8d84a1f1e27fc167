#pragma once

#include <functional>

// Waits on the UI thread while queued events (engine results among them)
// keep being delivered, but no user input: the user cannot act on a window
// that is in the middle of a sign-in. Returns early when `done` turns true;
// returns whether it did.
namespace eventwait {
bool waitFor(int timeoutMs, const std::function<bool()>& done = {});
}
