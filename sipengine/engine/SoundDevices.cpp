#include "SoundDevices.h"

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace kestrovia {

namespace {

bool isSocket(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISSOCK(info.st_mode);
}

// A desktop's sound server: PulseAudio, or PipeWire through its PulseAudio
// service. liblinphone plays and records through it even where ALSA lists no
// card (a container, a remote session).
bool hasSoundServer() {
  if (const char* server = std::getenv("PULSE_SERVER"); server && *server) {
    const std::string address = server;
    return address.rfind("unix:", 0) != 0 || isSocket(address.substr(5));
  }
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  return runtime && *runtime && isSocket(std::string(runtime) + "/pulse/native");
}

}  // namespace

bool hasSoundCard() {
  if (const char* files = std::getenv("KESTROVIA_ENGINE_FILE_AUDIO"); files && *files == '1')
    return false;
  if (hasSoundServer()) return true;
  std::ifstream cards("/proc/asound/cards");
  std::string line;
  if (!std::getline(cards, line)) return false;
  return line.find("no soundcards") == std::string::npos;
}

}  // namespace kestrovia
