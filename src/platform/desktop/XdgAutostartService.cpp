/*
 * Turns autostart on and off by writing or removing a desktop entry in the user's autostart
 * folder. Autostart counts as enabled exactly when that file exists.
 */
#include "platform/desktop/XdgAutostartService.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include "platform/DesktopEntry.h"

XdgAutostartService::XdgAutostartService(QString program, QString workingFolder)
    : m_program(std::move(program)), m_workingFolder(std::move(workingFolder)) {}

QString XdgAutostartService::entryPath() const {
  const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  return QDir(config).filePath(QStringLiteral("autostart/ZEPSoftPhone.desktop"));
}

bool XdgAutostartService::isEnabled() const { return QFile::exists(entryPath()); }

bool XdgAutostartService::setEnabled(bool enabled) {
  const QString path = entryPath();
  // Disabling succeeds when the file is already gone.
  if (!enabled) return !QFile::exists(path) || QFile::remove(path);
  if (!QDir().mkpath(QFileInfo(path).absolutePath())) return false;
  const auto exec = DesktopEntry::execValue({m_program});
  const auto folder = DesktopEntry::stringValue(m_workingFolder);
  // When DesktopEntry cannot express the program or the folder, nothing is written.
  if (!exec || !folder) return false;
  QSaveFile file(path);
  // QSaveFile writes to a temporary file, and commit replaces the entry only if every write
  // succeeded.
  if (!file.open(QIODevice::WriteOnly)) return false;
  // Path is the folder the program starts in, where its engine and sounds are.
  const QString entry = QStringLiteral(
                            "[Desktop Entry]\nType=Application\nName=Kestrovia\n"
                            "Exec=%1\nPath=%2\nX-GNOME-Autostart-enabled=true\n")
                            .arg(*exec, *folder);
  file.write(entry.toUtf8());
  return file.commit();
}
