#include <QApplication>
#include <QDir>

#include "app/DesktopWindows.h"
#include "app/Startup.h"
#include "engine/EngineLibrary.h"
#include "platform/DataFolder.h"
#include "platform/TerminationSignals.h"
#include "platform/desktop/DesktopShellService.h"
#include "platform/desktop/QtMessageBoxService.h"
#include "platform/desktop/QtNetworkFacts.h"
#include "platform/desktop/QtSoundService.h"
#include "platform/desktop/SystemClock.h"
#include "platform/desktop/XdgAutostartService.h"

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Kestrovia"));
  QApplication::setApplicationVersion(QStringLiteral("1.0.7"));
  QApplication::setQuitOnLastWindowClosed(false);

  QtMessageBoxService messages;
  DesktopShellService shell;
  QtSoundService sound;
  SystemClock clock;
  QtNetworkFacts network;
  XdgAutostartService autostart(QCoreApplication::applicationFilePath(), QDir::currentPath());
  Services services{messages, shell, sound, clock, network, autostart};

  const QString engineLibrary = datafolder::workingFile(QStringLiteral("Kestrovia.so"));
  EngineLibrary engine;
  DesktopWindows windows(services, engine, engineLibrary);
  TerminationSignals termination([&windows](int) { windows.terminate(); });
  Startup startup(services, engine, windows);
  startup.run({QStringLiteral("Kestrovia 1.0.7"), engineLibrary});
  return 0;
}
