#pragma once

#include <string>

namespace kestrovia {

// Makes the folder `path` (mode 0700) unless it exists, then accepts it only
// as a real folder (no symbolic link) that this user owns, its mode
// tightened to 0700. A folder another user could reach into would let them
// swap the engine's configuration and plugins. `problem` says why not.
bool makePrivateFolder(const std::string& path, std::string& problem);

// Copies `from` into a new file `to` of mode 0600. An existing file or a
// symbolic link at `to` is refused, not written through.
bool copyToNewPrivateFile(const std::string& from, const std::string& to, std::string& problem);

// Moves the file `from` to `to`, or, when a file already has that name, to
// "name_2.wav", "name_3.wav", ...: it never replaces a file. Across file
// systems it copies into a new private file. `placed` is where it went.
bool moveToNewFile(const std::string& from, const std::string& to, std::string& placed,
                   std::string& problem);

}  // namespace kestrovia
