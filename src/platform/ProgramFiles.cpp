#include "platform/ProgramFiles.h"

#include <QDir>
#include <QFileInfo>

namespace programfiles {

namespace {

// The program's folder from the kernel, so it is known before (and without)
// a QCoreApplication, whatever folder the program was started from.
QString programFolder() { return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath(); }

}  // namespace

QStringList folders() {
  QStringList result;
  const QString program = programFolder();
  if (!program.isEmpty()) {
    const QDir bin(program);
    result << program << QDir::cleanPath(bin.filePath(QStringLiteral("../lib/kestrovia")))
           << QDir::cleanPath(bin.filePath(QStringLiteral("../share/kestrovia")));
  }
  result << QDir::currentPath();
  return result;
}

QString path(const QString& fileName) {
  for (const QString& folder : folders()) {
    const QString candidate = QDir(folder).filePath(fileName);
    if (QFileInfo(candidate).isFile()) return candidate;
  }
  return QDir::current().filePath(fileName);
}

}  // namespace programfiles
