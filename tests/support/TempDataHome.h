#pragma once

#include <QTemporaryDir>
#include <QtGlobal>

// Points XDG_DATA_HOME and XDG_RUNTIME_DIR at a fresh temporary folder for
// the life of the object, so the data folder and the instance lock of a test
// are its own.
class TempDataHome {
 public:
  TempDataHome() {
    qputenv("XDG_DATA_HOME", m_dir.filePath(QStringLiteral("data")).toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", m_dir.path().toLocal8Bit());
  }
  QString path() const { return m_dir.path(); }
  QString dataHome() const { return m_dir.filePath(QStringLiteral("data")); }

 private:
  QTemporaryDir m_dir;
};
