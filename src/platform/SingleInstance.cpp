#include "platform/SingleInstance.h"

#include <QDir>
#include <QStandardPaths>

namespace {
QString lockPath(QString name) {
  QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (folder.isEmpty()) folder = QDir::tempPath();
  name.replace(QLatin1Char('/'), QLatin1Char('_'));
  return QDir(folder).filePath(name + QStringLiteral(".lock"));
}
}  // namespace

SingleInstance::SingleInstance(const QString& name)
    : m_lock(std::make_unique<QLockFile>(lockPath(name))) {
  // A lock never goes stale by age: the holder is alive or QLockFile sees
  // that its process is gone.
  m_lock->setStaleLockTime(0);
}

bool SingleInstance::acquire() { return m_lock->tryLock(0); }
