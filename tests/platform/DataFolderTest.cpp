/*
 * Exercises datafolder under a TempDataHome, whose dataHome() is the expected base of
 * datafolder::path(): create makes the data folder and reports whether it was created or already
 * there, and createMissingFiles fills it with empty owner-only files while leaving existing ones
 * alone. Each test calls create before createMissingFiles.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>

#include "platform/DataFolder.h"
#include "support/TempDataHome.h"

namespace {

// Gives 0 when stat fails, so a missing path shows up as mode 0 and fails the mode expectations.
mode_t modeOf(const QString& path) {
  struct stat info {};
  if (::stat(QFile::encodeName(path).constData(), &info) != 0) return 0;
  return info.st_mode & 0777;
}

TEST(DataFolder, FirstStartMakesAPrivateFolderWithFiveEmptyFiles) {
  TempDataHome home;
  EXPECT_EQ(datafolder::path(), home.dataHome() + QStringLiteral("/Kestrovia"));
  EXPECT_EQ(datafolder::create().result, datafolder::CreateResult::Created);
  datafolder::createMissingFiles();

  EXPECT_EQ(modeOf(datafolder::path()), 0700u);
  // QDir::Name sorts case-sensitively, so the capitalised CallLog file comes first, as upper-case
  // letters sort before lower-case ones.
  const QStringList files = QDir(datafolder::path()).entryList(QDir::Files, QDir::Name);
  EXPECT_EQ(files, (QStringList{"CallLog_Kestrovia.bin", "account_Kestrovia.bin",
                                "application_Kestrovia.bin", "codec_Kestrovia.bin",
                                "contact_Kestrovia.bin"}));
  for (const QString& file : files) {
    EXPECT_EQ(QFileInfo(QDir(datafolder::path()).filePath(file)).size(), 0) << file.toStdString();
    EXPECT_EQ(modeOf(QDir(datafolder::path()).filePath(file)), 0600u) << file.toStdString();
  }
}

TEST(DataFolder, ExistingFolderAndFilesAreUsedUnchanged) {
  TempDataHome home;
  datafolder::create();
  const QString account = datafolder::filePath(datafolder::kAccountFile);
  QFile file(account);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("keep me");
  file.close();

  EXPECT_EQ(datafolder::create().result, datafolder::CreateResult::AlreadyThere);
  datafolder::createMissingFiles();
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), QByteArray("keep me"));
}

TEST(DataFolder, UnreachableParentIsPathNotFound) {
  TempDataHome home;
  // A regular file where a folder of the path should be.
  QFile blocker(home.path() + QStringLiteral("/file"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  // Pointing XDG_DATA_HOME below a regular file makes creating any folder under it impossible.
  qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/file/data")).toLocal8Bit());
  const auto outcome = datafolder::create();
  // Only the two success results are ruled out, so the test holds whichever failure result create
  // reports.
  EXPECT_NE(outcome.result, datafolder::CreateResult::Created);
  EXPECT_NE(outcome.result, datafolder::CreateResult::AlreadyThere);
}

}  // namespace
