// The call log file: nothing reads it back, so it is written once per run
// even when nothing was logged, and again only after the log changes.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "history/CallLog.h"
#include "history/CallLogStore.h"
#include "platform/DataFile.h"

namespace {

TEST(CallLogStoreTest, WritesOncePerRunThenOnlyAfterAChange) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("CallLog_Kestrovia.bin"));
  ASSERT_TRUE(datafile::writeWhole(path, "from an earlier run"));
  CallTree tree;
  CallLog log(tree);
  CallLogStore store(log, path);

  store.saveNow();
  EXPECT_EQ(datafile::read(path), log.fileBytes());

  ASSERT_TRUE(datafile::replaceExisting(path, "untouched"));
  store.saveNow();
  EXPECT_EQ(datafile::read(path), QByteArray("untouched"));

  log.LogCall(QStringLiteral("2001"), QString(), CallType::Dialled,
              QDateTime(QDate(2026, 12, 6), QTime(21, 7, 3)), QStringLiteral("10"));
  store.saveNow();
  EXPECT_EQ(datafile::read(path), log.fileBytes());
}

}  // namespace
