#pragma once

#include <chrono>

// Every exchange with the operator runs on the UI thread and blocks the
// window while it waits, so a silent or unreachable server must fail the
// exchange within this time instead of freezing the window for ever.
inline constexpr std::chrono::milliseconds kWebTimeout{5000};
