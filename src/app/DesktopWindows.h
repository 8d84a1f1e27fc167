#pragma once

#include <memory>

#include "app/ExchangeProvisioningSource.h"
#include "app/PhoneSession.h"
#include "app/Startup.h"
#include "signin/ProvisioningExchange.h"

class EngineLibrary;
struct Services;

// The real sign-in and main windows behind start-up, and the session they
// share: it exists from the start, so engine results reach whichever window
// is up.
class DesktopWindows : public StartupWindows, private PhoneSessionView {
 public:
  DesktopWindows(Services& services, EngineLibrary& engine, QString engineLibraryPath);
  ~DesktopWindows() override;
  std::optional<SignInHandoff> runSignIn(const QString& initialUserName) override;
  void runMainWindow(const MainWindowStart& start) override;

 private:
  // PhoneSessionView: forwarded to the main window once it exists.
  void setHeaderText(const QString& text) override;
  void setFooterText(const QString& text) override;
  void refreshCallRecords() override;
  void setNumberText(const QString& text) override;
  void closeMainWindow() override;

  Services& m_services;
  EngineLibrary& m_engine;
  QString m_engineLibraryPath;
  ProvisioningExchange m_exchange;
  ExchangeProvisioningSource m_provisioning;
  PhoneSession m_session;
};
