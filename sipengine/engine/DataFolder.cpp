/*
 * Chooses the base folder for the program's data from the environment, then creates the Kestrovia,
 * engine and rec folders beneath it. Each of those three is made private through
 * makePrivateFolder.
 */
#include "DataFolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "PrivateFiles.h"

namespace kestrovia {

bool makeDirs(const std::string& path) {
  std::string partial;
  std::size_t at = 0;
  while (at != std::string::npos) {
    // Searching from at + 1 skips a leading slash, so "/a/b" tries "/a" and then "/a/b". An empty
    // path yields only an empty prefix, which is skipped, and the call succeeds.
    at = path.find('/', at + 1);
    partial = path.substr(0, at);
    if (partial.empty()) continue;
    if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  return true;
}

DataBase dataBase() {
  // Only absolute values are used; a relative or empty variable falls through to the next choice.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') return {xdg};
  if (const char* home = std::getenv("HOME"); home && *home == '/')
    return {std::string(home) + "/.local/share"};
  return {"/tmp/kestrovia-" + std::to_string(::getuid()), true};
}

bool makeDataDirectory(const DataBase& base, std::string& problem) {
  if (base.ownFallback ? !makePrivateFolder(base.path, problem) : !makeDirs(base.path)) {
    // makePrivateFolder may already have filled in problem; otherwise errno explains the makeDirs
    // failure.
    if (problem.empty()) problem = "cannot create " + base.path + ": " + std::strerror(errno);
    return false;
  }
  for (const char* folder : {"/Kestrovia", "/Kestrovia/engine", "/Kestrovia/engine/rec"})
    if (!makePrivateFolder(base.path + folder, problem)) return false;
  return true;
}

}  // namespace kestrovia
