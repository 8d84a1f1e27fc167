#pragma once

#include <QString>

#include "app/Startup.h"
#include "engine/EngineEventQueue.h"
#include "engine/EngineStarter.h"
#include "engine/RegistrationState.h"
#include "engine/SessionData.h"

class CallControl;
class CallObserver;
class EngineLibrary;
class SignInController;
struct Services;

// What the session changes in the main window.
class PhoneSessionView : public EngineStartView {
 public:
  // A fatal registration result: the main window closes and the program ends.
  virtual void closeMainWindow() = 0;
};

// The main window's side of the engine: its start-up and the saved sign-in
// confirmation, the registration results; call events go on to call control. Engine events
// reach it on the UI thread through an EngineEventQueue. UI thread only.
class PhoneSession : public EngineEventHandler {
 public:
  static constexpr int kSavedSignInConfirmationMs = 2000;

  PhoneSession(EngineLibrary& engine, Services& services, ProvisioningSource& provisioning,
               PhoneSessionView& view);

  // The values start-up hands over.
  void adopt(const MainWindowStart& start);

  // Clears the per-run state of the calls and the signed-in user name.
  void resetCallDisplay();
  // StartEngine, and for a saved sign-in the wait for its confirmation. False
  // when the saved sign-in was not confirmed: the account file then keeps its
  // values with the save-password flag 0, and the main window must close.
  bool startEngine();
  void StartEngine();

  void setActiveSignIn(SignInController* signIn) { m_activeSignIn = signIn; }
  // Call events go to call control once the main window has one.
  void attachCalls(CallControl* calls) { m_calls = calls; }
  // Told of each call event after call control.
  void setCallObserver(CallObserver* observer) { m_callObserver = observer; }

  RegistrationState& registrationState() { return m_state; }
  SessionData& data() { return m_data; }
  const SessionData& data() const { return m_data; }
  const QString& lastIncomingUri() const { return m_lastIncomingUri; }
  bool endRequested() const { return m_endRequested; }

  // EngineEventHandler
  void applyRegistration(const RegistrationOutcome& outcome) override;
  void onCallState(int callId, int callState) override;
  void onCallIncoming(int callId, const QByteArray& remoteUri) override;
  void onCallEndReason(int callId, int sipStatus, const QByteArray& reasonPhrase) override;
  void onTransferState(int callId, int transferState) override;

 private:
  bool confirmSavedSignIn();

  EngineLibrary& m_engine;
  Services& m_services;
  PhoneSessionView& m_view;
  RegistrationState m_state;
  SessionData m_data;
  EngineStarter m_starter;
  EngineEventQueue m_events;
  bool m_endRequested = false;
  QString m_lastIncomingUri;
  SignInController* m_activeSignIn = nullptr;
  CallControl* m_calls = nullptr;
  CallObserver* m_callObserver = nullptr;
};
