#pragma once

#include "app/Startup.h"

class EngineLibrary;
struct Services;

// The real sign-in and main windows behind start-up.
class DesktopWindows : public StartupWindows {
 public:
  DesktopWindows(Services& services, EngineLibrary& engine);
  std::optional<SignInHandoff> runSignIn(const QString& initialUserName) override;
  void runMainWindow(const MainWindowStart& start) override;

 private:
  Services& m_services;
  EngineLibrary& m_engine;
};
