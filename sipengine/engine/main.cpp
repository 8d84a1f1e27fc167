// kestrovia-engine --fd N: started by Kestrovia.so with its end of a socket
// pair on descriptor N; ends when that socket closes.

#include <fcntl.h>
#include <linphone/logging.h>
#include <malloc.h>
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Engine.h"

int main(int argc, char** argv) {
  int fd = -1;
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], "--fd") == 0) fd = std::atoi(argv[i + 1]);
  if (fd < 0 || ::fcntl(fd, F_GETFD) < 0) {
    std::fprintf(stderr,
                 "kestrovia-engine: started without its socket (use: kestrovia-engine --fd N); "
                 "it is started by Kestrovia.so\n");
    return 2;
  }
  ::fcntl(fd, F_SETFD, FD_CLOEXEC);
  ::signal(SIGPIPE, SIG_IGN);
  // Media threads come and go with every call; few malloc arenas keep the
  // memory of a long-running engine flat.
  ::mallopt(M_ARENA_MAX, 2);
  linphone_logging_service_set_log_level(
      linphone_logging_service_get(),
      std::getenv("KESTROVIA_ENGINE_DEBUG") ? LinphoneLogLevelMessage : LinphoneLogLevelFatal);
  kestrovia::Engine engine(fd);
  return engine.run();
}
