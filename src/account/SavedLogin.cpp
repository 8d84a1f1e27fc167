/*
 * Converts a SavedLogin to and from bytes in one fixed field order (flag, reserved string, user
 * name, password) and reads or writes it as a data file. decode checks the reader once, after all
 * four reads, so a failure at any field gives nullopt; read falls back to a default SavedLogin.
 */
#include "account/SavedLogin.h"

#include "platform/Archive.h"
#include "platform/DataFile.h"

namespace savedlogin {

QByteArray encode(const SavedLogin& login) {
  ArchiveWriter writer;
  // The write order here must match decode's read order, or files written by one are misread by
  // the other.
  writer.writeInt32(login.savePassword);
  writer.writeString(login.reserved);
  writer.writeString(login.userName);
  writer.writeString(login.password);
  return writer.bytes();
}

std::optional<SavedLogin> decode(const QByteArray& bytes) {
  ArchiveReader reader(bytes);
  SavedLogin login;
  reader.readInt32(login.savePassword);
  reader.readString(login.reserved);
  reader.readString(login.userName);
  reader.readString(login.password);
  if (!reader.ok()) return std::nullopt;
  return login;
}

SavedLogin read(const QString& path) {
  const auto bytes = datafile::read(path);
  if (!bytes) return {};
  return decode(*bytes).value_or(SavedLogin{});
}

bool write(const QString& path, const SavedLogin& login) {
  return datafile::replaceExisting(path, encode(login));
}

}  // namespace savedlogin
