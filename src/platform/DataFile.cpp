#include "platform/DataFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace datafile {

std::optional<QByteArray> read(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  if (file.size() > kMaxFileBytes) return std::nullopt;
  QByteArray bytes = file.read(kMaxFileBytes);
  if (file.error() != QFileDevice::NoError) return std::nullopt;
  return bytes;
}

bool replaceExisting(const QString& path, const QByteArray& bytes) {
  const QFileInfo info(path);
  if (!info.exists() || !info.isFile()) return false;
  const QFile::Permissions permissions = QFile::permissions(path);
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  // QSaveFile creates the temporary file with the default mode; the new file
  // must not be readable by others for even a moment (it may hold a password).
  file.setPermissions(permissions);
  if (file.write(bytes) != bytes.size()) {
    file.cancelWriting();
    return false;
  }
  return file.commit();
}

bool writeWhole(const QString& path, const QByteArray& bytes) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  file.setPermissions(QFile::exists(path) ? QFile::permissions(path)
                                          : QFile::ReadOwner | QFile::WriteOwner);
  if (file.write(bytes) != bytes.size()) {
    file.cancelWriting();
    return false;
  }
  return file.commit();
}

}  // namespace datafile
