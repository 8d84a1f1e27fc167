// A data file read at start and written back on change: an unclean one is
// kept beside the new file the first time it is replaced, never later, and
// an earlier kept copy is never overwritten.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "platform/DataFile.h"
#include "platform/StoreFile.h"

namespace {

// Each test starts from a file holding "old" at a fixed name inside a fresh temporary folder.
class StoreFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("old");
  }
  QTemporaryDir dir;
  // path is declared after dir, so dir already exists when path is built from it.
  const QString path = dir.filePath(QStringLiteral("contact_Kestrovia.bin"));
};

TEST_F(StoreFileTest, CleanFileIsReplacedWithoutACopy) {
  StoreFile store(path);
  EXPECT_EQ(store.read(), QByteArray("old"));
  EXPECT_EQ(store.save("new"), StoreFile::Saved::Written);
  EXPECT_EQ(datafile::read(path), QByteArray("new"));
  // A clean read leads to no .unreadable copy.
  EXPECT_FALSE(QFile::exists(path + ".unreadable"));
}

TEST_F(StoreFileTest, UncleanFileIsKeptOnceBesideTheNewOne) {
  StoreFile store(path);
  // Marks the contents as not read cleanly, which is what makes the next save keep them.
  store.setReadCleanly(false);
  EXPECT_EQ(store.save("new"), StoreFile::Saved::WrittenKeepingUnreadable);
  EXPECT_EQ(datafile::read(path + ".unreadable"), QByteArray("old"));
  EXPECT_EQ(store.keptPath(), path + ".unreadable");
  const auto others = QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther;
  EXPECT_FALSE(QFile::permissions(path + ".unreadable") & others) << "it may hold private data";
  // The second save returns plain Written and leaves the kept copy at "old": only the first
  // replace after an unclean read makes a copy.
  EXPECT_EQ(store.save("newer"), StoreFile::Saved::Written);
  EXPECT_EQ(datafile::read(path + ".unreadable"), QByteArray("old"));
  EXPECT_EQ(datafile::read(path), QByteArray("newer"));
}

TEST_F(StoreFileTest, AnEarlierKeptCopyIsNeverOverwritten) {
  QFile earlier(path + ".unreadable");
  ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
  earlier.write("earlier");
  earlier.close();
  StoreFile store(path);
  store.setReadCleanly(false);
  // With .unreadable taken, the copy goes to .unreadable.2 and the earlier copy keeps "earlier".
  EXPECT_EQ(store.save("new"), StoreFile::Saved::WrittenKeepingUnreadable);
  EXPECT_EQ(datafile::read(path + ".unreadable"), QByteArray("earlier"));
  EXPECT_EQ(datafile::read(path + ".unreadable.2"), QByteArray("old"));
}

TEST_F(StoreFileTest, MissingFileReadsEmptyAndIsNotCreated) {
  QFile::remove(path);
  StoreFile store(path);
  EXPECT_EQ(store.read(), QByteArray());
  // Like replaceExisting, save leaves a missing file uncreated and reports NotWritten.
  EXPECT_EQ(store.save("new"), StoreFile::Saved::NotWritten);
  EXPECT_FALSE(QFile::exists(path));
}

}  // namespace
