#pragma once

#include <string>

namespace kestrovia {

// Makes every folder of `path` that is missing (mode 0700).
bool makeDirs(const std::string& path);

// Where the program's data folder lies: $XDG_DATA_HOME (default
// ~/.local/share), else a folder of our own in /tmp.
struct DataBase {
  std::string path;
  bool ownFallback = false;
};

DataBase dataBase();

// Kestrovia/engine under the data base: liblinphone's configuration and
// plugin folder, so every folder from ours down must be private and ours.
bool makeDataDirectory(const DataBase& base, std::string& problem);

}  // namespace kestrovia
