// Links handed from a second start to the running copy over the local
// socket: in one process, and between the real program and a running copy.
#include <gtest/gtest.h>

#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "app/LinkHandover.h"
#include "platform/SingleInstance.h"

namespace {

const QString kLockName = QStringLiteral("Kestrovia 1.0.7");

class LinkHandoverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_oldRuntime = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
  }
  void TearDown() override { qputenv("XDG_RUNTIME_DIR", m_oldRuntime); }

  void listen(LinkHandover& handover) {
    ASSERT_TRUE(handover.listen([this](const QString& link) { received << link; }));
  }
  QProcessEnvironment programEnvironment() const {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), runtime.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    return environment;
  }
  // Runs the program with `arguments` to its end; false when it did not end.
  bool runSecondCopy(const QStringList& arguments, QProcess& second) {
    second.setProcessEnvironment(programEnvironment());
    second.setWorkingDirectory(runtime.path());
    second.start(QStringLiteral(KESTROVIA_PROGRAM), arguments);
    return second.waitForFinished(10000);
  }

  QTemporaryDir runtime;
  QStringList received;

 private:
  QByteArray m_oldRuntime;
};

TEST_F(LinkHandoverTest, TheRunningCopyReceivesWhatASecondSends) {
  LinkHandover running(kLockName);
  listen(running);
  EXPECT_TRUE(LinkHandover(kLockName).send(QStringLiteral("sip:2000")));
  EXPECT_TRUE(LinkHandover(kLockName).send(QStringLiteral("tel:1\n2")));  // one line only
  ASSERT_TRUE(QTest::qWaitFor([this] { return received.size() == 2; }, 5000));
  EXPECT_EQ(received, (QStringList{"sip:2000", "tel:1 2"}));
}

TEST_F(LinkHandoverTest, NoRunningCopyNoHandover) {
  EXPECT_FALSE(LinkHandover(kLockName).send(QStringLiteral("sip:2000")));
}

TEST_F(LinkHandoverTest, AnOverlongOrUnfinishedLineIsDropped) {
  LinkHandover running(kLockName);
  listen(running);
  QLocalSocket overlong;
  overlong.connectToServer(running.socketPath());
  ASSERT_TRUE(overlong.waitForConnected(2000));
  overlong.write(QByteArray("tel:") + QByteArray(LinkHandover::kMaxLinkBytes, '1') + '\n');
  QLocalSocket unfinished;
  unfinished.connectToServer(running.socketPath());
  ASSERT_TRUE(unfinished.waitForConnected(2000));
  unfinished.write("sip:2000");
  EXPECT_TRUE(QTest::qWaitFor([&] { return unfinished.state() == QLocalSocket::UnconnectedState; },
                              LinkHandover::kSendTimeoutMs + 3000));
  EXPECT_TRUE(received.isEmpty());
}

// The real program as the second copy: it ends at once and silently, and
// the running copy (this test, holding the lock) gets the link.
TEST_F(LinkHandoverTest, TheProgramStartedAgainHandsItsLinkOverAndEnds) {
  SingleInstance lock(kLockName);
  ASSERT_TRUE(lock.acquire());
  LinkHandover running(kLockName);
  listen(running);
  QProcess second;
  // An unquoted shell splits the link into words.
  ASSERT_TRUE(runSecondCopy({"tel:+49", "30", "1234"}, second));
  EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(second.exitCode(), 0);
  EXPECT_TRUE(second.readAllStandardOutput().isEmpty());
  ASSERT_TRUE(QTest::qWaitFor([this] { return !received.isEmpty(); }, 5000));
  EXPECT_EQ(received, QStringList{"tel:+49 30 1234"});
}

// The real program as the running copy listens for links once it holds the
// lock; a second copy with a link ends at once while the first runs on.
TEST_F(LinkHandoverTest, TheRunningProgramTakesLinksFromASecondCopy) {
  QProcess first;
  first.setProcessEnvironment(programEnvironment());
  first.setWorkingDirectory(runtime.path());
  first.start(QStringLiteral(KESTROVIA_PROGRAM), {});
  ASSERT_TRUE(first.waitForStarted(10000));
  const QString socket = runtime.filePath(kLockName + QStringLiteral(".links"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(socket); }, 20000));

  QProcess second;
  ASSERT_TRUE(runSecondCopy({"sip:2000"}, second));
  EXPECT_EQ(second.exitCode(), 0);
  EXPECT_TRUE(second.readAllStandardOutput().isEmpty());
  EXPECT_TRUE(LinkHandover(kLockName).send(QStringLiteral("sip:2001")));
  EXPECT_EQ(first.state(), QProcess::Running);
  first.kill();
  first.waitForFinished(10000);
}

}  // namespace
