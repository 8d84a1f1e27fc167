// Runs the program itself twice: the second copy must end at once and
// silently while the first keeps running.
#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

namespace {

QProcessEnvironment programEnvironment(const QTemporaryDir& home) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
  environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
  return environment;
}

TEST(SecondInstance, EndsAtOnceAndSilentlyWhileTheFirstRuns) {
  QTemporaryDir home;
  QProcess first;
  first.setProcessEnvironment(programEnvironment(home));
  first.setWorkingDirectory(home.path());  // no engine library here
  first.start(QStringLiteral(KESTROVIA_PROGRAM), {});
  ASSERT_TRUE(first.waitForStarted(10000));
  // The first copy has taken its lock once its data folder exists.
  const QString accountFile = home.filePath(QStringLiteral("data/Kestrovia/account_Kestrovia.bin"));
  for (int i = 0; i < 200 && !QFile::exists(accountFile); ++i) QThread::msleep(50);
  ASSERT_TRUE(QFile::exists(accountFile));

  QProcess second;
  second.setProcessEnvironment(programEnvironment(home));
  second.setWorkingDirectory(home.path());
  second.start(QStringLiteral(KESTROVIA_PROGRAM), {});
  ASSERT_TRUE(second.waitForFinished(10000));
  EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(second.exitCode(), 0);
  EXPECT_TRUE(second.readAllStandardOutput().isEmpty());

  EXPECT_EQ(first.state(), QProcess::Running);
  first.kill();
  first.waitForFinished(10000);
}

}  // namespace
