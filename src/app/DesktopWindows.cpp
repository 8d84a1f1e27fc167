#include "app/DesktopWindows.h"

#include "Deployment.h"
#include "platform/Services.h"
#include "signin/CMainLogin.h"

DesktopWindows::DesktopWindows(Services& services, EngineLibrary& engine, QString engineLibraryPath)
    : m_services(services),
      m_engine(engine),
      m_engineLibraryPath(std::move(engineLibraryPath)),
      m_exchange(QString::fromUtf8(deployment::kProvisioningUrl),
                 QString::fromUtf8(deployment::kOperatorCode), services.network, services.messages),
      m_provisioning(m_exchange),
      m_session(engine, services, m_provisioning, *this) {}

DesktopWindows::~DesktopWindows() = default;

std::optional<SignInHandoff> DesktopWindows::runSignIn(const QString& initialUserName) {
  CMainLogin window({m_engine, m_session.registrationState(), m_provisioning, m_services.network,
                     m_services.messages, m_engineLibraryPath},
                    nullptr);
  m_session.setActiveSignIn(&window.controller());
  window.controller().open(SavedLogin{0, QString(), initialUserName, QString()});
  const int result = window.exec();
  m_session.setActiveSignIn(nullptr);
  if (result != QDialog::Accepted) return std::nullopt;
  const SessionData& signedIn = window.controller().session();
  return SignInHandoff{signedIn.login, signedIn.provisioningReply, signedIn.readyUserName,
                       signedIn.accountId};
}

// The main window arrives with its own change; until then the program ends
// after a successful sign-in, saying so.
void DesktopWindows::runMainWindow(const MainWindowStart& start) {
  m_session.adopt(start);
  m_services.messages.show(QStringLiteral("Signed in as %1.").arg(m_session.data().login.userName));
}

void DesktopWindows::setHeaderText(const QString&) {}
void DesktopWindows::setFooterText(const QString&) {}
void DesktopWindows::refreshCallRecords() {}
void DesktopWindows::setNumberText(const QString&) {}
void DesktopWindows::closeMainWindow() {}
