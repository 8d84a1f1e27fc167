#include "app/DesktopWindows.h"

#include "platform/Services.h"

DesktopWindows::DesktopWindows(Services& services, EngineLibrary& engine)
    : m_services(services), m_engine(engine) {}

// The sign-in and main windows are not built yet: say so instead of
// pretending to sign in.
std::optional<SignInHandoff> DesktopWindows::runSignIn(const QString&) {
  m_services.messages.show(QStringLiteral("The sign-in window is not available in this build."));
  return std::nullopt;
}

void DesktopWindows::runMainWindow(const MainWindowStart&) {
  m_services.messages.show(QStringLiteral("The main window is not available in this build."));
}
