/*
 * Implements MainWindowBackend with fixed answers so the main window can run with no engine. Most
 * actions do nothing, every text is a constant, no account is default and no line ever has a call.
 * Only m_registered holds state: setRegistered writes it and isRegistered reads it, which is how a
 * caller gets the signed-out view.
 */
#pragma once

#include "mainwindow/MainWindowBackend.h"

// A session with no engine behind it: registered at once, no calls. Lets the
// window start on its own for measurements and screenshots.
class StandInSession : public MainWindowBackend {
 public:
  bool isRegistered() const override { return m_registered; }
  void setRegistered(bool registered) override { m_registered = registered; }
  bool hasDefaultAccount() const override { return false; }
  // Clearing the call display also marks the session as not registered.
  void resetCallDisplay() override { m_registered = false; }
  // Always reports that the engine did not start.
  bool startEngine() override { return false; }
  void shutdownEngine() override {}
  void queryBalance() override {}
  QString readyUserName() const override { return QStringLiteral("alice"); }
  QString headerText() const override { return QStringLiteral("Welcome to Kestrovia"); }
  QString footerText() const override { return QStringLiteral("Local operator sandbox"); }
  QString feedbackAddress() const override { return QStringLiteral("support@localhost"); }
  QString myAccountAddress() const override { return QStringLiteral("http://127.0.0.1/"); }
  bool currentLineHasCall() const override { return false; }
  bool currentLineBusy() const override { return false; }
  void dialOrHangUp() override {}
  void userAction() override {}
  void functionKey(int) override {}
  void keyCharacter(QChar) override {}
  void callCommand(int) override {}
  void prepareReSignIn() override {}
  bool reSignInFailed() const override { return false; }
  void runReSignInWindow() override {}
  void saveOnQuit() override {}
  void saveStores() override {}
  ApplicationSettings storedSettings() const override { return {}; }
  void keepAutostart() override {}
  void runSettingsWindow() override {}
  void runFriendListWindow() override {}
  void runCallLogWindow() override {}

 private:
  // Starts false, so isRegistered is false until setRegistered(true) is called.
  bool m_registered = false;
};
