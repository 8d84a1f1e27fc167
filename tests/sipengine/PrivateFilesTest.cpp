// The engine's folders hold liblinphone's configuration and plugins, and its
// recordings are the user's calls: neither may be reached or redirected by
// another user.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "engine/PrivateFiles.h"

namespace {

// lstat reports a link's own mode rather than its target's. Masking with 07777 keeps the
// permission, setuid, setgid and sticky bits. If lstat fails, the expectation fails and the zeroed
// stat gives 0.
mode_t modeOf(const QString& path) {
  struct stat status {};
  EXPECT_EQ(::lstat(path.toLocal8Bit().constData(), &status), 0) << path.toStdString();
  return status.st_mode & 07777;
}

// Each test gets a fresh temporary directory, which is removed when the fixture is destroyed.
class PrivateFilesTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(root.isValid()); }
  QString path(const char* name) const { return root.filePath(QString::fromUtf8(name)); }
  // problem is cleared before each call, so any text found in it afterwards came from that call.
  bool makeFolder(const QString& folder) {
    problem.clear();
    return kestrovia::makePrivateFolder(folder.toStdString(), problem);
  }
  QTemporaryDir root;
  std::string problem;
};

// A folder created new and an existing world-writable one must both end up at 0700.
TEST_F(PrivateFilesTest, NewFolderIsPrivateAndAnOpenOneIsTightened) {
  ASSERT_TRUE(makeFolder(path("new"))) << problem;
  EXPECT_EQ(modeOf(path("new")), 0700u);
  ASSERT_TRUE(QDir(root.path()).mkdir(QStringLiteral("open")));
  ::chmod(path("open").toLocal8Bit().constData(), 0777);
  ASSERT_TRUE(makeFolder(path("open"))) << problem;
  EXPECT_EQ(modeOf(path("open")), 0700u);
}

// A link to a folder that is itself private is still refused, and the message must name the link.
// A plain file and a folder whose parent is missing are refused too.
TEST_F(PrivateFilesTest, LinksFilesAndMissingParentsAreRefused) {
  ASSERT_TRUE(makeFolder(path("real")));
  ASSERT_TRUE(QFile::link(path("real"), path("link")));
  EXPECT_FALSE(makeFolder(path("link")));
  EXPECT_NE(problem.find("link"), std::string::npos) << problem;
  QFile file(path("file"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  EXPECT_FALSE(makeFolder(path("file")));
  EXPECT_FALSE(makeFolder(path("missing/child")));
  EXPECT_FALSE(problem.empty());
}

TEST_F(PrivateFilesTest, AFolderOfAnotherUserIsRefusedAndLeftAlone) {
  // Only root can hand a folder to uid 65534. The mode staying 0777 afterwards shows that a
  // refused folder is not chmodded.
  if (::geteuid() != 0) GTEST_SKIP() << "giving a folder away needs root";
  ASSERT_TRUE(QDir(root.path()).mkdir(QStringLiteral("theirs")));
  ASSERT_EQ(::chown(path("theirs").toLocal8Bit().constData(), 65534, 65534), 0);
  ::chmod(path("theirs").toLocal8Bit().constData(), 0777);
  EXPECT_FALSE(makeFolder(path("theirs")));
  EXPECT_NE(problem.find("belongs to user 65534"), std::string::npos) << problem;
  EXPECT_EQ(modeOf(path("theirs")), 0777u);
}

TEST_F(PrivateFilesTest, RecordingCopyIsANewPrivateFileOnly) {
  QFile source(path("call.wav"));
  ASSERT_TRUE(source.open(QIODevice::WriteOnly));
  // The 200000 bytes are compared in full, so the whole source must be copied, not a first chunk.
  const QByteArray audio(200000, 'a');
  source.write(audio);
  source.close();
  const std::string from = path("call.wav").toStdString();
  ASSERT_TRUE(kestrovia::copyToNewPrivateFile(from, path("copy.wav").toStdString(), problem))
      << problem;
  EXPECT_EQ(modeOf(path("copy.wav")), 0600u);
  QFile copy(path("copy.wav"));
  ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
  EXPECT_EQ(copy.readAll(), audio);

  // A link planted at the target is not written through.
  ASSERT_TRUE(QFile::link(path("victim"), path("planted.wav")));
  // The planted link dangles. Refusing it and not creating "victim" shows nothing was written
  // through it, and the second refusal shows an existing file is never overwritten.
  EXPECT_FALSE(kestrovia::copyToNewPrivateFile(from, path("planted.wav").toStdString(), problem));
  EXPECT_FALSE(QFile::exists(path("victim")));
  EXPECT_FALSE(kestrovia::copyToNewPrivateFile(from, path("copy.wav").toStdString(), problem));
}

TEST_F(PrivateFilesTest, RecordingNeverReplacesAFile) {
  // An ASSERT inside the lambda returns only from the lambda. The file is flushed and closed when
  // the QFile is destroyed at the end of the lambda.
  const auto write = [this](const char* name, const char* text) {
    QFile file(path(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
  };
  write("earlier.wav", "earlier");
  write("new.wav", "new");
  std::string placed, problem;
  ASSERT_TRUE(kestrovia::moveToNewFile(path("new.wav").toStdString(),
                                       path("earlier.wav").toStdString(), placed, problem))
      << problem;
  // The free name comes back in placed, "earlier_2.wav"; the earlier file keeps its content, and
  // the source is gone.
  EXPECT_EQ(placed, path("earlier_2.wav").toStdString());
  QFile earlier(path("earlier.wav")), moved(path("earlier_2.wav"));
  ASSERT_TRUE(earlier.open(QIODevice::ReadOnly) && moved.open(QIODevice::ReadOnly));
  EXPECT_EQ(earlier.readAll(), QByteArray("earlier"));
  EXPECT_EQ(moved.readAll(), QByteArray("new"));
  EXPECT_FALSE(QFile::exists(path("new.wav")));
}

// The engine itself: a data folder it cannot trust makes it say so and stop
// before it greets the program.
TEST_F(PrivateFilesTest, EngineRefusesALinkedDataFolder) {
  ASSERT_TRUE(QDir(root.path()).mkdir(QStringLiteral("elsewhere")));
  // "Kestrovia" under XDG_DATA_HOME is a link to another folder.
  ASSERT_TRUE(QFile::link(path("elsewhere"), path("Kestrovia")));
  int sockets[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, sockets), 0);
  QProcess engine;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("XDG_DATA_HOME"), root.path());
  environment.insert(QStringLiteral("KESTROVIA_ENGINE_FILE_AUDIO"), QStringLiteral("1"));
  engine.setProcessEnvironment(environment);
  // In the child, before the engine starts, one end of the socket pair is duplicated onto fd 3 to
  // match "--fd 3".
  engine.setChildProcessModifier([fd = sockets[1]] { ::dup2(fd, 3); });
  engine.start(QStringLiteral(KESTROVIA_ENGINE_FILE),
               {QStringLiteral("--fd"), QStringLiteral("3")});
  // The engine must exit on its own within 10 s rather than wait on the socket.
  ASSERT_TRUE(engine.waitForFinished(10000));
  ::close(sockets[0]);
  ::close(sockets[1]);
  EXPECT_NE(engine.exitCode(), 0);
  const QString errors = QString::fromLocal8Bit(engine.readAllStandardError());
  EXPECT_TRUE(errors.contains(QStringLiteral("cannot use the data folder")))
      << errors.toStdString();
  EXPECT_TRUE(errors.contains(path("Kestrovia"))) << errors.toStdString();
  // The link's target stays empty, so the engine wrote nothing through it before stopping.
  EXPECT_TRUE(QDir(path("elsewhere")).isEmpty());
}

}  // namespace
