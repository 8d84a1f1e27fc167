/*
 * Starts the program. Help and version requests are answered before Qt starts. Otherwise main
 * builds the desktop services, the engine library and the windows, and hands them to Startup. Call
 * links, from the command line and from later copies, are queued in PendingCallLink only once this
 * copy holds the single-instance lock. A copy that fails to take the lock forwards its link
 * through LinkHandover instead.
 */
#include <QApplication>
#include <QDir>
#include <cstdio>

#include "Version.h"
#include "app/CommandLine.h"
#include "app/DesktopWindows.h"
#include "app/LinkHandover.h"
#include "app/PendingCallLink.h"
#include "app/Startup.h"
#include "engine/EngineLibrary.h"
#include "platform/ProgramFiles.h"
#include "platform/TerminationSignals.h"
#include "platform/desktop/DesktopShellService.h"
#include "platform/desktop/QtMessageBoxService.h"
#include "platform/desktop/QtNetworkFacts.h"
#include "platform/desktop/QtSoundService.h"
#include "platform/desktop/SystemClock.h"
#include "platform/desktop/XdgAutostartService.h"

namespace {

const QString kLockName = QStringLiteral("Kestrovia " KESTROVIA_VERSION);

// Help and version need no display, so they are answered before Qt starts.
int printAndEnd(CommandLine::Action action) {
  const QString text = action == CommandLine::Action::PrintHelp ? CommandLine::helpText()
                                                                : CommandLine::versionText();
  std::fputs(text.toLocal8Bit().constData(), stdout);
  return 0;
}

QStringList rawArguments(int argc, char* argv[]) {
  QStringList arguments;
  for (int i = 1; i < argc; ++i) arguments.append(QString::fromLocal8Bit(argv[i]));
  return arguments;
}

}  // namespace

int main(int argc, char* argv[]) {
  const CommandLine early = CommandLine::read(rawArguments(argc, argv));
  // The raw arguments are read here only to choose the action; the link is read again after Qt has
  // parsed them.
  if (early.action() != CommandLine::Action::Run) return printAndEnd(early.action());

  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Kestrovia"));
  QApplication::setApplicationVersion(QStringLiteral(KESTROVIA_VERSION));
  QApplication::setDesktopFileName(QStringLiteral("kestrovia"));
  // Closing the last window does not quit the application, so windows shown one after another
  // during start-up do not end it between them.
  QApplication::setQuitOnLastWindowClosed(false);
  // Qt has taken its own options out by now.
  const QString link = CommandLine::read(QApplication::arguments().mid(1)).link();

  QtMessageBoxService messages;
  DesktopShellService shell;
  QtSoundService sound;
  SystemClock clock;
  QtNetworkFacts network;
  XdgAutostartService autostart(QCoreApplication::applicationFilePath(), QDir::currentPath());
  Services services{messages, shell, sound, clock, network, autostart};

  const QString engineLibrary = programfiles::path(QStringLiteral("Kestrovia.so"));
  EngineLibrary engine;
  DesktopWindows windows(services, engine, engineLibrary);
  // On a termination signal the windows are told to end; the signal number is not used.
  TerminationSignals termination([&windows](int) { windows.terminate(); });
  PendingCallLink links;
  windows.setCallLinks(&links);
  LinkHandover handover(kLockName);
  Startup startup(services, engine, windows);
  const StartupResult result =
      startup.run({kLockName, engineLibrary, [&] {
                     handover.listen([&links](const QString& received) { links.add(received); });
                     if (!link.isEmpty()) links.add(link);
                   }});
  // A second copy hands its link to the running one and ends silently.
  if (result == StartupResult::SecondInstance && !link.isEmpty()) handover.send(link);
  return 0;
}
