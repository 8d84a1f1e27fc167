/*
 * Formats a message of up to 1023 characters and writes it to standard error with the engine's
 * process id.
 */
#include "EngineLog.h"

#include <unistd.h>

#include <cstdarg>
#include <cstdio>

namespace kestrovia {

void logf(const char* format, ...) {
  char line[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  std::fprintf(stderr, "kestrovia-engine[%d]: %s\n", static_cast<int>(::getpid()), line);
}

}  // namespace kestrovia
