#include "platform/DataFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QStandardPaths>
#include <cerrno>

namespace datafolder {

QString path() {
  const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  return QDir(base).filePath(QStringLiteral("Kestrovia"));
}

QString filePath(const char* fileName) {
  return QDir(path()).filePath(QString::fromUtf8(fileName));
}

QString workingFolder() { return QDir::currentPath(); }

CreateOutcome create() {
  // The XDG base folder may not exist yet for a new user; it is a standard
  // folder, so it is made. Only our own folder is made with mkdir below.
  QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
  const QByteArray folder = QFile::encodeName(path());
  if (::mkdir(folder.constData(), 0700) == 0) return {CreateResult::Created, 0};
  const int error = errno;
  if (error == EEXIST) return {CreateResult::AlreadyThere, error};
  if (error == ENOENT || error == ENOTDIR) return {CreateResult::PathNotFound, error};
  return {CreateResult::Failed, error};
}

void createMissingFiles() {
  // The account file holds the password: every data file is the owner's only.
  for (const char* name :
       {kAccountFile, kApplicationFile, kCodecFile, kContactFile, kCallLogFile}) {
    const QByteArray file = QFile::encodeName(filePath(name));
    const int fd = ::open(file.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) ::close(fd);
  }
}

}  // namespace datafolder
