#pragma once

namespace kestrovia {

// One line on standard error, marked with the engine's process id.
void logf(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace kestrovia
