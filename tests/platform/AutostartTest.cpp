// The XDG autostart entry: written with the program and its folder, removed
// when turned off.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/desktop/XdgAutostartService.h"

namespace {

TEST(XdgAutostart, EntryStartsTheProgramInItsFolderAndGoesAwayWhenOff) {
  QTemporaryDir config;
  ASSERT_TRUE(config.isValid());
  // The later file check finds the entry under this folder's autostart directory, so the user's
  // own autostart folder stays untouched.
  qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
  XdgAutostartService autostart(QStringLiteral("/opt/Kestrovia 1/kestrovia"),
                                QStringLiteral("/opt/Kestrovia 1"));
  EXPECT_FALSE(autostart.isEnabled());
  ASSERT_TRUE(autostart.setEnabled(true));
  EXPECT_TRUE(autostart.isEnabled());
  QFile entry(QDir(config.path()).filePath(QStringLiteral("autostart/ZEPSoftPhone.desktop")));
  ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(entry.readAll());
  // The program path contains a space, so it is quoted on the Exec line, while the Path line keeps
  // it bare.
  EXPECT_TRUE(text.contains(QStringLiteral("\nExec=\"/opt/Kestrovia 1/kestrovia\"\n")))
      << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("\nPath=/opt/Kestrovia 1\n"))) << text.toStdString();
  ASSERT_TRUE(autostart.setEnabled(false));
  EXPECT_FALSE(autostart.isEnabled());
  EXPECT_TRUE(autostart.setEnabled(false)) << "turning off twice is no failure";
}

// A path that would end the line and add keys of its own is not written.
TEST(XdgAutostart, APathWithALineBreakWritesNoEntry) {
  QTemporaryDir config;
  ASSERT_TRUE(config.isValid());
  // Each test sets the variable again, because qputenv leaves it pointing at the previous test's
  // folder, which that test's QTemporaryDir has already deleted.
  qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
  XdgAutostartService program(QStringLiteral("/opt/k\nExec=/bin/evil"), QStringLiteral("/opt/k"));
  // A line break in either field, LF here or CR below, makes setEnabled return false, and
  // isEnabled then shows that no entry was written.
  EXPECT_FALSE(program.setEnabled(true));
  XdgAutostartService folder(QStringLiteral("/opt/k/kestrovia"), QStringLiteral("/opt/k\rX=1"));
  EXPECT_FALSE(folder.setEnabled(true));
  EXPECT_FALSE(program.isEnabled());
}

TEST(XdgAutostart, ShellCharactersInThePathAreEscaped) {
  QTemporaryDir config;
  ASSERT_TRUE(config.isValid());
  qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
  XdgAutostartService autostart(QStringLiteral("/opt/$(id)/100%/kestrovia"),
                                QStringLiteral("/opt/a\\b"));
  ASSERT_TRUE(autostart.setEnabled(true));
  QFile entry(QDir(config.path()).filePath(QStringLiteral("autostart/ZEPSoftPhone.desktop")));
  ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(entry.readAll());
  // In the file, the dollar sign is preceded by two backslashes and the percent sign is doubled,
  // while on the Path line the single backslash becomes two; the C++ literals double each
  // backslash again.
  EXPECT_TRUE(text.contains(QStringLiteral("\nExec=\"/opt/\\\\$(id)/100%%/kestrovia\"\n")))
      << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("\nPath=/opt/a\\\\b\n"))) << text.toStdString();
}

}  // namespace
