// The program's own files are found beside the program before the working
// folder, whatever folder it starts in. Test programs are built into the
// same folder as the program, beside its sounds.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "platform/ProgramFiles.h"

namespace {

// Each test moves the working folder to a fresh temporary folder and puts the previous one back
// afterwards.
class ProgramFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(working.path()));
  }
  void TearDown() override { QDir::setCurrent(m_previous); }
  // Creates an empty file; only its existence matters to the search.
  void placeInWorkingFolder(const QString& name) {
    QFile file(working.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }

  QTemporaryDir working;
  // /proc/self/exe resolves to the running test program, whose folder the search is expected to
  // try first.
  const QString programFolder = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();

 private:
  QString m_previous;
};

TEST_F(ProgramFilesTest, AFileBesideTheProgramWinsOverOneInTheWorkingFolder) {
  ASSERT_TRUE(QFile::exists(QDir(programFolder).filePath(QStringLiteral("Ring.wav"))));
  placeInWorkingFolder(QStringLiteral("Ring.wav"));
  EXPECT_EQ(programfiles::path(QStringLiteral("Ring.wav")),
            QDir(programFolder).filePath(QStringLiteral("Ring.wav")));
}

// Expected order: the program folder, then the lib and share subfolders one level above it with
// the ".." cleaned away, and the working folder last.
TEST_F(ProgramFilesTest, TheInstalledLayoutBesideBinIsSearchedThenTheWorkingFolder) {
  const QStringList folders = programfiles::folders();
  const QDir bin(programFolder);
  EXPECT_EQ(
      folders,
      (QStringList{programFolder, QDir::cleanPath(bin.filePath(QStringLiteral("../lib/kestrovia"))),
                   QDir::cleanPath(bin.filePath(QStringLiteral("../share/kestrovia"))),
                   QDir::currentPath()}));
}

// A name found nowhere still yields the working-folder path, so the result is a path even when no
// file exists.
TEST_F(ProgramFilesTest, OnlyInTheWorkingFolderOrNowhereGivesTheWorkingFolder) {
  placeInWorkingFolder(QStringLiteral("only-here.wav"));
  EXPECT_EQ(programfiles::path(QStringLiteral("only-here.wav")),
            QDir::current().filePath(QStringLiteral("only-here.wav")));
  EXPECT_EQ(programfiles::path(QStringLiteral("nowhere.wav")),
            QDir::current().filePath(QStringLiteral("nowhere.wav")));
}

}  // namespace
