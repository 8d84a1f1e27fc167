#pragma once

#include <QString>
#include <optional>

#include "account/RegistrationState.h"
#include "account/SessionData.h"
#include "app/Startup.h"
#include "engine/AccountSwitch.h"
#include "engine/EngineEventQueue.h"
#include "engine/EngineStarter.h"

class CallControl;
class CallObserver;
class EngineLibrary;
class SignInController;
struct Services;

// What the session changes in the main window.
class EngineConnectionView : public EngineStartView {
 public:
  // A fatal registration result: the main window closes and the program ends.
  virtual void closeMainWindow() = 0;
  // The main window's status line: offline while the engine reconnects,
  // then back to what it showed.
  virtual void showOffline(const QString& text) = 0;
  virtual void showOnline() = 0;
};

// The program's connection to the engine for the signed-in account: the
// engine start-up, the saved sign-in confirmation, account switches and what
// each registration result does; call events go on to call control. Engine
// events reach it on the UI thread through an EngineEventQueue. UI thread only.
class EngineConnection : public EngineEventHandler {
 public:
  static constexpr int kSavedSignInConfirmationMs = 2000;
  // How long an account switch waits for the registrar's answer.
  static constexpr int kAccountSwitchWaitMs = 5000;

  struct SwitchResult {
    bool registered = false;  // the new account is registered
    QString message;          // why not, and which account is registered now
  };

  EngineConnection(EngineLibrary& engine, Services& services, ProvisioningSource& provisioning,
                   EngineConnectionView& view);

  // The values start-up hands over.
  void adopt(const MainWindowStart& start);

  // Clears the per-run state of the calls and the signed-in user name.
  void resetCallDisplay();
  // StartEngine, and for a saved sign-in the wait for its confirmation. False
  // when the saved sign-in was not confirmed: the account file then keeps its
  // values with the save-password flag 0, and the main window must close.
  bool startEngine();
  void StartEngine();

  // Registers `target` in place of the current account and waits for the
  // answer. A refusal re-registers the previous account; the result says why
  // and where that left the user. The caller makes sure no call is up.
  SwitchResult switchAccount(const AccountTarget& target);

  void setActiveSignIn(SignInController* signIn) { m_activeSignIn = signIn; }
  // Call events go to call control once the main window has one.
  void attachCalls(CallControl* calls) { m_calls = calls; }
  // Told of each call event after call control.
  void setCallObserver(CallObserver* observer) { m_callObserver = observer; }

  RegistrationState& registrationState() { return m_state; }
  SessionData& data() { return m_data; }
  // A new sign-in from the main window: its account is the one to go back
  // to from now on, not an account switched to before.
  void adoptSignIn(const SavedLogin& login);
  const SessionData& data() const { return m_data; }
  const QString& lastIncomingUri() const { return m_lastIncomingUri; }
  bool endRequested() const { return m_endRequested; }
  // The program is being ended from outside (a signal): waits stop, and
  // nothing more is started, shown or recorded about the sign-in.
  void endSession();
  bool ending() const { return m_ending; }

  // EngineEventHandler
  void onRegistrationState(int sipStatus) override;
  void onCallState(int callId, int callState) override;
  void onCallIncoming(int callId, const QByteArray& remoteUri) override;
  void onCallEndReason(int callId, int sipStatus, const QByteArray& reasonPhrase) override;
  void onTransferState(int callId, int transferState) override;
  void onRegistrationReason(const QByteArray& reason) override;

 private:
  bool confirmSavedSignIn();
  void applyRegistration(const RegistrationOutcome& outcome);
  AccountTarget currentTarget() const;
  // Restarts the engine with `target`; the registrar's answer (0: none).
  int registerAndWait(const AccountTarget& target);
  void adoptTarget(const AccountTarget& target, int accountId);

  EngineLibrary& m_engine;
  Services& m_services;
  EngineConnectionView& m_view;
  RegistrationState m_state;
  SessionData m_data;
  EngineStarter m_starter;
  EngineEventQueue m_events;
  bool m_endRequested = false;
  bool m_ending = false;
  QString m_lastIncomingUri;
  std::optional<AccountTarget> m_switchedTo;  // set once an account switch registered
  bool m_switchPending = false;
  int m_switchStatus = 0;
  int m_lastRefusalStatus = 0;  // 401 or 404 while a saved sign-in waits
  SignInController* m_activeSignIn = nullptr;
  CallControl* m_calls = nullptr;
  CallObserver* m_callObserver = nullptr;
};
