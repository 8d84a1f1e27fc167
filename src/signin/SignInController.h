#pragma once

#include <QString>

#include "account/RegistrationState.h"
#include "account/SessionData.h"

class EngineLibrary;
class MessageBoxService;
class NetworkFacts;
class ProvisioningSource;

// The sign-in window as its logic sees it.
class SignInView {
 public:
  enum class Result { Accepted, Cancelled };
  virtual ~SignInView() = default;
  virtual QString userName() const = 0;
  virtual QString password() const = 0;
  virtual bool savePasswordChecked() const = 0;
  virtual void setCredentials(const QString& userName, const QString& password,
                              bool savePassword) = 0;
  virtual QString statusText() const = 0;
  virtual void setStatusText(const QString& text) = 0;  // control 1305
  virtual void setEditsEnabled(bool enabled) = 0;
  virtual void showProgress(bool shown) = 0;  // picture 1313
  virtual void close(Result result) = 0;
};

// What a sign-in opened from the main window asks of the main window.
class ReSignInHost {
 public:
  virtual ~ReSignInHost() = default;
  virtual void showMainWindow() = 0;
  // Gives the main window the new sign-in, then restarts its engine start-up
  // and its balance query.
  virtual void adoptSignIn(const SavedLogin& login) = 0;
  virtual void restartEngine() = 0;
  virtual void queryBalance() = 0;
  // The sign-in values the main window had when it opened this window.
  virtual SavedLogin currentLogin() const = 0;
  virtual void cancelAction() = 0;
};

struct SignInServices {
  EngineLibrary& engine;
  RegistrationState& state;
  ProvisioningSource& provisioning;
  NetworkFacts& network;
  MessageBoxService& messages;
  QString engineLibraryPath;
};

// Signs a subscriber in: checks the typed values, provisions, starts the
// engine, registers and waits briefly for the result. UI thread only.
class SignInController {
 public:
  static constexpr int kRegistrationWaitMs = 2500;

  SignInController(SignInServices services, SignInView& view, ReSignInHost* reSignInHost);

  // Opening: the mode flags and the initial values.
  void open(const SavedLogin& initial);
  void OnSignIn();
  void OnClose();
  // A registration result meant for this window (UI thread).
  void applyRegistration(const RegistrationOutcome& outcome);

  // Valid once the window closed with Accepted.
  const SessionData& session() const { return m_session; }

  // The user name check: none of \ > < " : [ ] { } | ` @ ^ or a space.
  static bool isValidUserName(const QString& userName);

 private:
  bool lastAttemptWasRefused() const;
  bool refusalShown() const;
  void showStatus(const QString& text, bool isReason = false);
  void reloadEngine();
  bool provisionAndRegister();
  bool waitForRegistration();
  void finishSignedIn();
  void closeReSignIn();

  SignInServices m_services;
  SignInView& m_view;
  ReSignInHost* m_reSignInHost;  // null at start-up
  SessionData m_session;
  bool m_attempted = false;
  bool m_reasonShown = false;  // the status line holds the engine's reason for a refusal
};
