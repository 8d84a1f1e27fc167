/*
 * Checks the datafile helpers on real files in a fresh temporary folder: replaceExisting only
 * rewrites a file that is already there, writeWhole also creates one, and read gives no value for
 * a missing file. Each test seeds content with put, calls one helper, then checks the result
 * through datafile::read and, where the mode matters, through stat.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>

#include "platform/DataFile.h"

namespace {

class DataFileTest : public ::testing::Test {
 protected:
  // Paths resolve inside m_dir, which QTemporaryDir removes with everything in it when the fixture
  // ends.
  QString path(const char* name) const { return m_dir.filePath(QString::fromUtf8(name)); }
  // ASSERT_TRUE inside a void helper only returns from put, so a failed open leaves the calling
  // test running without the seeded content.
  static void put(const QString& file, const QByteArray& bytes) {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  QTemporaryDir m_dir;
};

TEST_F(DataFileTest, ReplaceLeavesNoStaleTailOfALongerOldFile) {
  const QString file = path("a.bin");
  // The 100-byte old file is longer than the 3-byte new content, so a write that only overwrote
  // from the start would leave 97 'x' bytes behind.
  put(file, QByteArray(100, 'x'));
  ASSERT_TRUE(datafile::replaceExisting(file, "new"));
  EXPECT_EQ(datafile::read(file), QByteArray("new"));
}

TEST_F(DataFileTest, MissingFileIsNeitherCreatedNorWritten) {
  const QString file = path("missing.bin");
  EXPECT_FALSE(datafile::replaceExisting(file, "data"));
  EXPECT_FALSE(QFile::exists(file));
  EXPECT_FALSE(datafile::read(file).has_value());
}

TEST_F(DataFileTest, ReplaceKeepsTheOwnerOnlyMode) {
  const QString file = path("account.bin");
  put(file, "old");
  // Setting 0600 first means the check tests that the replacement keeps the existing mode rather
  // than taking whatever a new file would get.
  ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0600), 0);
  ASSERT_TRUE(datafile::replaceExisting(file, "secret"));
  struct stat info {};
  ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(DataFileTest, AWholeWriteMakesAMissingFileTheOwnersOnly) {
  const QString file = path("Network.bin");
  ASSERT_TRUE(datafile::writeWhole(file, "net"));
  EXPECT_EQ(datafile::read(file), QByteArray("net"));
  struct stat info {};
  ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

// A file size limit stands for a full disk: the new content cannot be
// written, and the old file must survive whole.
TEST_F(DataFileTest, FailedReplaceLeavesTheOldFileWhole) {
  const QString file = path("a.bin");
  put(file, "old content");
  struct rlimit saved {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  // Ignoring SIGXFSZ makes a write past the limit fail with an error instead of ending the test
  // process.
  const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = saved;
  small.rlim_cur = 1024;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  // 64 KiB is far above the 1024-byte soft limit, so the write must fail part way.
  const bool replaced = datafile::replaceExisting(file, QByteArray(64 * 1024, 'n'));
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previousHandler);
  EXPECT_FALSE(replaced);
  EXPECT_EQ(datafile::read(file), QByteArray("old content"));
  // Seeing only a.bin also shows that the failed replace leaves no temporary file behind.
  EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList{"a.bin"});
}

}  // namespace
