#pragma once

#include <QString>
#include <functional>
#include <optional>

#include "account/SavedLogin.h"
#include "account/SessionData.h"

class EngineLibrary;
struct Services;

// How the main window starts: from the sign-in window's hand-off, or from
// the saved sign-in, in which case it provisions and registers itself.
struct MainWindowStart {
  SavedLogin savedLogin;
  bool startedFromSavedLogin = false;
  std::optional<SessionData> signIn;  // copied from the sign-in window
};

// The windows start-up runs. Both run modally.
class StartupWindows {
 public:
  virtual ~StartupWindows() = default;
  // nullopt when the user cancels the sign-in.
  virtual std::optional<SessionData> runSignIn(const QString& initialUserName) = 0;
  virtual void runMainWindow(const MainWindowStart& start) = 0;
};

struct StartupPaths {
  QString lockName;       // "Kestrovia 1.0.7"
  QString engineLibrary;  // Kestrovia.so among the program's files
  // Runs once this copy holds the single-instance lock.
  std::function<void()> lockTaken;
};

enum class StartupResult {
  SecondInstance,
  DataFolderMissing,
  SignInCancelled,
  MainWindowClosed,
};

// The program from the single-instance check to the end of the main window.
class Startup {
 public:
  Startup(Services& services, EngineLibrary& engine, StartupWindows& windows);
  StartupResult run(const StartupPaths& paths);

 private:
  bool prepareDataFolder();
  void loadEngine(const QString& path);

  Services& m_services;
  EngineLibrary& m_engine;
  StartupWindows& m_windows;
};
