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
  qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
  XdgAutostartService autostart(QStringLiteral("/opt/Kestrovia 1/kestrovia"),
                                QStringLiteral("/opt/Kestrovia 1"));
  EXPECT_FALSE(autostart.isEnabled());
  ASSERT_TRUE(autostart.setEnabled(true));
  EXPECT_TRUE(autostart.isEnabled());
  QFile entry(QDir(config.path()).filePath(QStringLiteral("autostart/ZEPSoftPhone.desktop")));
  ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(entry.readAll());
  EXPECT_TRUE(text.contains(QStringLiteral("\nExec=\"/opt/Kestrovia 1/kestrovia\"\n")))
      << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("\nPath=/opt/Kestrovia 1\n"))) << text.toStdString();
  ASSERT_TRUE(autostart.setEnabled(false));
  EXPECT_FALSE(autostart.isEnabled());
  EXPECT_TRUE(autostart.setEnabled(false)) << "turning off twice is no failure";
}

}  // namespace
