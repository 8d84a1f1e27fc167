/*
 * Runs start-up in a fixed order. It takes the single-instance lock, prepares the data folder,
 * reads the saved login and loads the engine library. It then either runs the sign-in window or
 * starts from the saved login, and finally runs the main window. Each early stop returns its own
 * StartupResult.
 */
#include "app/Startup.h"

#include <cstdio>

#include "engine/EngineLibrary.h"
#include "platform/DataFolder.h"
#include "platform/Services.h"
#include "platform/SingleInstance.h"

Startup::Startup(Services& services, EngineLibrary& engine, StartupWindows& windows)
    : m_services(services), m_engine(engine), m_windows(windows) {}

StartupResult Startup::run(const StartupPaths& paths) {
  // The lock lives as long as this function: until the main window closes.
  SingleInstance instance(paths.lockName);
  if (!instance.acquire()) return StartupResult::SecondInstance;
  // lockTaken runs only in the copy that holds the lock.
  if (paths.lockTaken) paths.lockTaken();

  if (!prepareDataFolder()) return StartupResult::DataFolderMissing;
  const SavedLogin saved = savedlogin::read(datafolder::filePath(datafolder::kAccountFile));
  loadEngine(paths.engineLibrary);

  MainWindowStart start;
  start.savedLogin = saved;
  // savePassword 0 means there is no usable saved sign-in; cancelling the window ends start-up
  // before the main window.
  if (saved.savePassword == 0) {
    start.signIn = m_windows.runSignIn(saved.userName);
    if (!start.signIn) return StartupResult::SignInCancelled;
  } else {
    start.startedFromSavedLogin = true;
  }
  m_windows.runMainWindow(start);
  return StartupResult::MainWindowClosed;
}

bool Startup::prepareDataFolder() {
  const datafolder::CreateOutcome outcome = datafolder::create();
  // Only PathNotFound stops start-up; any other outcome goes on to create the missing files.
  if (outcome.result == datafolder::CreateResult::PathNotFound) {
    std::printf("CreateDirectory failed (%d)\n", outcome.errorCode);
    std::fflush(stdout);
    return false;
  }
  datafolder::createMissingFiles();
  return true;
}

void Startup::loadEngine(const QString& path) {
  // A failed load shows a message, but start-up still goes on.
  if (!m_engine.load(path)) m_services.messages.show(QStringLiteral("Unable to Load DLL"));
}
