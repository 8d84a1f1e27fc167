// Ends the program itself with SIGTERM, as a session manager does, while
// its main window is up over the fake engine: it must end normally, having
// saved the call log, and must leave a contact file it could not read as it
// was, since the user changed nothing.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>

#include "FakeEngineControl.h"
#include "account/SavedLogin.h"
#include "platform/Archive.h"

namespace {

QByteArray fileBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

void writeFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  ASSERT_EQ(file.write(bytes), bytes.size());
}

QByteArray contactFileCutShort() {
  ArchiveWriter archive;
  archive.writeInt32(2);
  for (const char* name : {"Anna", "Bob"})
    for (int field = 0; field < 13; ++field)
      archive.writeString(field == 0 ? QString::fromUtf8(name) : QStringLiteral("1"));
  return archive.bytes().chopped(3);
}

QByteArray oldCallLog() {
  ArchiveWriter archive;
  for (int count : {0, 0, 1}) archive.writeInt32(count);
  for (const char* text : {"999", "999", "Sat Dec  5 10:00:00 2026\n"})
    archive.writeString(QString::fromUtf8(text));
  return archive.bytes();
}

bool engineLoaded(qint64 pid) {
  return fileBytes(QStringLiteral("/proc/%1/maps").arg(pid)).contains("Kestrovia.so");
}

// The program over the fake engine in a folder of its own, with the data
// files the test puts there.
class ProgramEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(QDir().mkpath(data) && QDir().mkpath(work));
    ASSERT_TRUE(QFile::link(QString::fromUtf8(FakeEngineControl::libraryPath()),
                            work + QStringLiteral("/Kestrovia.so")));
    // No ALSA configuration: the main window's start always stops at "Sound
    // Card Not Detected", so the window is up whenever the signal comes.
    writeFile(home.filePath(QStringLiteral("alsa.conf")), QByteArray());
  }
  // Starts the program and waits until it has loaded the engine and had
  // the time to open its first window.
  void start() {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
    environment.insert(QStringLiteral("ALSA_CONFIG_PATH"),
                       home.filePath(QStringLiteral("alsa.conf")));
    program.setProcessEnvironment(environment);
    program.setWorkingDirectory(work);
    program.start(QStringLiteral(KESTROVIA_PROGRAM), {});
    ASSERT_TRUE(program.waitForStarted(10000));
    for (int i = 0; i < 200 && !engineLoaded(program.processId()); ++i) QThread::msleep(50);
    ASSERT_TRUE(engineLoaded(program.processId()));
    QThread::msleep(3000);
    ASSERT_EQ(program.state(), QProcess::Running);
  }
  void endsNormallyOn(int signalNumber) {
    ::kill(static_cast<pid_t>(program.processId()), signalNumber);
    ASSERT_TRUE(program.waitForFinished(20000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
  }

  QTemporaryDir home;
  const QString data = home.filePath(QStringLiteral("data/Kestrovia"));
  const QString work = home.filePath(QStringLiteral("work"));
  QProcess program;
};

TEST_F(ProgramEnd, SigtermSavesThroughTheOrderlyPathAndKeepsAnUnreadableBook) {
  const SavedLogin saved{1, QString(), QStringLiteral("bob"), QStringLiteral("pw")};
  writeFile(data + QStringLiteral("/account_Kestrovia.bin"), savedlogin::encode(saved));
  writeFile(data + QStringLiteral("/contact_Kestrovia.bin"), contactFileCutShort());
  writeFile(data + QStringLiteral("/CallLog_Kestrovia.bin"), oldCallLog());
  start();
  endsNormallyOn(SIGTERM);

  EXPECT_EQ(fileBytes(data + QStringLiteral("/CallLog_Kestrovia.bin")),
            QByteArray::fromHex("000000000000000000000000"))
      << "the call log as it was in memory: nothing logged in this run";
  EXPECT_EQ(fileBytes(data + QStringLiteral("/contact_Kestrovia.bin")), contactFileCutShort());
  EXPECT_FALSE(QFile::exists(data + QStringLiteral("/contact_Kestrovia.bin.unreadable")));
  EXPECT_EQ(savedlogin::read(data + QStringLiteral("/account_Kestrovia.bin")), saved)
      << "the saved sign-in was not refused: it keeps its flag";
}

// The sign-in window of a first start, ended by a closed terminal.
TEST_F(ProgramEnd, SighupDuringTheSignInWindowEndsTheProgramNormally) {
  start();
  endsNormallyOn(SIGHUP);
}

}  // namespace
