#pragma once

#include <functional>

#include "mainwindow/MainWindowSession.h"
#include "signin/SavedLogin.h"

class AccountTable;
class BalanceQuery;
class EngineLibrary;
class PhoneSession;

// The main window's session over the phone session, the engine binding, the
// balance query and the account table. UI thread only.
class DesktopMainSession : public MainWindowSession {
 public:
  // Runs the sign-in window in re-sign-in mode; true when it signed in.
  using ReSignInRunner = std::function<bool()>;

  DesktopMainSession(PhoneSession& phone, EngineLibrary& engine, BalanceQuery& balance,
                     AccountTable& accounts, ReSignInRunner runReSignIn);

  bool isRegistered() const override;
  void setRegistered(bool registered) override;
  bool hasDefaultAccount() const override;
  void resetCallDisplay() override;
  bool startEngine() override;
  void shutdownEngine() override;
  void queryBalance() override;
  QString readyUserName() const override;
  QString headerText() const override;
  QString footerText() const override;
  QString feedbackAddress() const override;
  QString myAccountAddress() const override;
  bool currentLineHasCall() const override;
  bool currentLineBusy() const override;
  bool currentLineAcceptsNumber() const override;
  bool currentLineCanRedial() const override;
  void dialOrHangUp() override;
  void sendDtmf(QChar digit) override;
  void prepareReSignIn() override;
  bool reSignInFailed() const override;
  void runReSignInWindow() override;
  void saveOnQuit() override;

 private:
  PhoneSession& m_phone;
  EngineLibrary& m_engine;
  BalanceQuery& m_balance;
  AccountTable& m_accounts;
  ReSignInRunner m_runReSignIn;
  SavedLogin m_keptLogin;
};
