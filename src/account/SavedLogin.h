#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>

// The credentials of the subscriber who signed in last, and whether the next
// start signs in without showing the sign-in window.
struct SavedLogin {
  int32_t savePassword = 0;
  QString reserved;  // read and written back; no other use
  QString userName;
  QString password;

  bool operator==(const SavedLogin&) const = default;
};

namespace savedlogin {

QByteArray encode(const SavedLogin& login);
// Bytes after the fourth field are ignored; a short or corrupt input gives
// nullopt.
std::optional<SavedLogin> decode(const QByteArray& bytes);

// The defaults stand when the file is missing, short or corrupt.
SavedLogin read(const QString& path);
// Writes only into an existing file (see datafile::replaceExisting).
bool write(const QString& path, const SavedLogin& login);

}  // namespace savedlogin
