#pragma once

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

// A PulseAudio daemon of the test's own, in user mode, in a temporary runtime
// folder: a null sink and a null source as the defaults, reached only through
// PULSE_SERVER (set for this process while it runs). Clients then play and
// record at the server's clock, into and out of nothing.
class PulseAudioDaemon {
 public:
  PulseAudioDaemon() {
    const QString program = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
    if (program.isEmpty()) {
      m_problem = QStringLiteral("pulseaudio is not installed");
      return;
    }
    const QString socket = m_dir.filePath(QStringLiteral("native"));
    QFile script(m_dir.filePath(QStringLiteral("test.pa")));
    if (!script.open(QIODevice::WriteOnly)) {
      m_problem = QStringLiteral("cannot write the daemon's script");
      return;
    }
    script.write(QStringLiteral("load-module module-native-protocol-unix socket=%1 "
                                "auth-anonymous=1\n"
                                "load-module module-null-sink sink_name=testsink\n"
                                "load-module module-null-source source_name=testsource\n"
                                "set-default-sink testsink\nset-default-source testsource\n")
                     .arg(socket)
                     .toUtf8());
    script.close();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"HOME", "XDG_RUNTIME_DIR", "XDG_CONFIG_HOME", "PULSE_RUNTIME_PATH"})
      environment.insert(QString::fromUtf8(name), m_dir.path());
    m_process.setProcessEnvironment(environment);
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_process.start(program,
                    {QStringLiteral("-n"), QStringLiteral("-F"), script.fileName(),
                     QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"),
                     QStringLiteral("--use-pid-file=no"), QStringLiteral("--disable-shm=yes"),
                     QStringLiteral("--log-target=stderr")});
    // Ready once its socket exists; at most 5 s.
    for (int i = 0; i < 50 && !QFile::exists(socket); ++i) {
      if (m_process.state() == QProcess::NotRunning) break;
      QThread::msleep(100);
    }
    if (!QFile::exists(socket)) {
      m_process.waitForFinished(100);
      m_problem = QStringLiteral("the daemon did not start: ") +
                  QString::fromLocal8Bit(m_process.readAll()).right(400);
      stop();
      return;
    }
    qputenv("PULSE_SERVER", (QStringLiteral("unix:") + socket).toLocal8Bit());
  }
  ~PulseAudioDaemon() {
    qunsetenv("PULSE_SERVER");
    stop();
  }
  PulseAudioDaemon(const PulseAudioDaemon&) = delete;
  PulseAudioDaemon& operator=(const PulseAudioDaemon&) = delete;

  // Why it is not running; empty when it runs.
  QString problem() const { return m_problem; }

 private:
  void stop() {
    if (m_process.state() == QProcess::NotRunning) return;
    m_process.terminate();
    if (!m_process.waitForFinished(3000)) m_process.kill();
    m_process.waitForFinished(1000);
  }

  QTemporaryDir m_dir;
  QProcess m_process;
  QString m_problem;
};
