// Starts the main window alone, over a stand-in session, and reports how long
// the process took to show it and how much memory it holds once idle.
//   KESTROVIA_LAUNCH_NS  the launch time (date +%s%N) the start is counted from
//   --idle-ms N          how long to stay idle before measuring (default 1500)
//   --stay               keep running until the window is closed
//   --signed-out         show the embedded sign-in form, as when not registered
#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QTimer>
#include <cstdio>

#include "StandInSession.h"
#include "mainwindow/CZEPSoftPhoneDlg.h"
#include "mainwindow/SoundCardProbe.h"
#include "platform/Services.h"
#include "support/FakeServices.h"

namespace {

double msSinceLaunch() {
  const qint64 launchNs = qgetenv("KESTROVIA_LAUNCH_NS").toLongLong();
  if (launchNs == 0) return -1;
  return (QDateTime::currentMSecsSinceEpoch() * 1000000.0 - double(launchNs)) / 1e6;
}

long residentKb() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').first().toLong();
  return -1;
}

// The host has no sound card to ask: a stand-in says there is one, so no
// message box stops the measurement.
class PresentSoundCard : public SoundCardProbe {
 public:
  bool present() override { return true; }
};

}  // namespace

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  const QStringList arguments = QApplication::arguments();
  const bool stay = arguments.contains(QStringLiteral("--stay"));
  const int idleIndex = arguments.indexOf(QStringLiteral("--idle-ms"));
  const int idleMs = idleIndex > 0 ? arguments.value(idleIndex + 1).toInt() : 1500;

  FakeServices services;
  StandInSession session;
  PresentSoundCard soundCard;
  CZEPSoftPhoneDlg window(services.services, session, soundCard);
  if (!window.initialise()) return 1;
  if (arguments.contains(QStringLiteral("--signed-out"))) {
    session.setRegistered(false);
    window.refreshRegistration();
  }
  window.show();
  QApplication::processEvents();
  std::printf("shown_ms %.1f\n", msSinceLaunch());
  std::fflush(stdout);
  if (stay) return application.exec();

  QTimer::singleShot(idleMs, &application, [] {
    std::printf("idle_rss_kb %ld\n", residentKb());
    QApplication::quit();
  });
  return application.exec();
}
