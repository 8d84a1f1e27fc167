#pragma once

#include <functional>
#include <memory>

#include "account/AccountTable.h"
#include "account/ProvisioningExchange.h"
#include "app/EngineConnection.h"
#include "app/ExchangeProvisioningSource.h"
#include "app/Startup.h"
#include "contacts/FriendList.h"
#include "settings/CCodec.h"
#include "settings/GeneralSettings.h"
#include "signin/SignInController.h"
#include "web/BalanceQuery.h"
#include "web/BalanceView.h"
#include "web/CallRecords.h"

class CVoiceTestDialog;
class CZEPSoftPhoneDlg;
class PendingCallLink;
class PhoneBackend;
class EngineLibrary;
struct Services;

// The real sign-in and main windows behind start-up, and the session they
// share: it exists from the start, so engine results reach whichever window
// is up.
class DesktopWindows : public StartupWindows,
                       private EngineConnectionView,
                       private BalanceView,
                       private ReSignInHost,
                       private GeneralSettingsHost,
                       private CodecSettingsHost {
 public:
  DesktopWindows(Services& services, EngineLibrary& engine, QString engineLibraryPath);
  ~DesktopWindows() override;
  std::optional<SessionData> runSignIn(const QString& initialUserName) override;
  void runMainWindow(const MainWindowStart& start) override;
  // The program is ended from outside (a signal): the main window ends as
  // on a confirmed quit, saving everything, whatever window is open over
  // it, and no window opens after that.
  void terminate();
  // Click-to-call links go to the main window once it is registered.
  void setCallLinks(PendingCallLink* links) { m_links = links; }

 private:
  bool runReSignIn();
  static void closeModalWindows();
  void fetchCallRecords();
  SignInServices signInServices();

  // EngineConnectionView and BalanceView: what the session shows in the main
  // window, once it exists.
  void setHeaderText(const QString& text) override;
  void setFooterText(const QString& text) override;
  void refreshCallRecords() override;
  void closeMainWindow() override;
  void setBalanceText(const QString& text) override;
  void showBalanceHeaderAndFooter() override;
  void setStatusText(const QString& text) override;
  void showOffline(const QString& text) override;
  void showOnline() override;

  // GeneralSettingsHost: the settings window's changes
  void setAlwaysOnTop(bool onTop) override;
  AutostartService& autostart() override;
  void adoptCallSettings(const QString& numberOfCalls, const QString& recordLocation) override;
  bool saveSettings(const QByteArray& fileBytes) override;
  void showMessage(const QString& text) override;
  // CodecSettingsHost
  void saveCodecFile(const QByteArray& fileBytes) override;
  void applyCodecs() override;
  QStringList engineCodecs() override;
  // True when the window ended with OK. With `switchOnChange`, a changed
  // default account is registered at once.
  bool runSettings(bool switchOnChange);
  void runFriendList();
  void runCallLog();
  void runAccountWindow();
  void showVoiceTest();
  // Registers the account table's default account in place of the current
  // one; the main window shows the outcome.
  void switchToDefaultAccount();

  // ReSignInHost
  void showMainWindow() override;
  void adoptSignIn(const SavedLogin& login) override;
  void restartEngine() override;
  void queryBalance() override;
  SavedLogin currentLogin() const override;
  void cancelAction() override;

  Services& m_services;
  EngineLibrary& m_engine;
  QString m_engineLibraryPath;
  ProvisioningExchange m_exchange;
  ExchangeProvisioningSource m_provisioning;
  EngineConnection m_session;
  BalanceQuery m_balance;
  AccountTable m_accounts;
  CallRecords m_callRecords;
  FriendList m_friends;  // the operator's list, kept for the run
  CZEPSoftPhoneDlg* m_window = nullptr;
  std::function<void()> m_recentCalls;  // rebuilds the recent calls panel
  PhoneBackend* m_backend = nullptr;
  bool m_terminating = false;
  CVoiceTestDialog* m_voiceTest = nullptr;  // a child of the main window
  PendingCallLink* m_links = nullptr;
};
