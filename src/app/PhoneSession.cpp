/*
 * Routes the engine's side of the main window. adopt takes the start hand-off into the shared
 * SessionData, and startEngine passes that data to EngineStarter. For a start from the saved
 * login, startEngine then waits for the registration state to confirm it. Registration outcomes
 * become a call-records refresh, a message, a closed window, or are passed to the active sign-in
 * controller. Call events go first to call control and then to the observer, each only when
 * attached. m_endRequested is set by a fatal outcome; it stops that outcome being handled twice
 * and also cuts the confirmation wait short.
 */
#include "app/PhoneSession.h"

#include "app/CallObserver.h"
#include "calls/CallControl.h"
#include "engine/EngineLibrary.h"
#include "platform/DataFolder.h"
#include "platform/EventWait.h"
#include "platform/Services.h"
#include "platform/Text.h"
#include "signin/SavedLogin.h"
#include "signin/SignInController.h"

// m_state is declared before m_starter and m_events, so it already exists when they take
// references to it; the event queue gets this object as the handler it delivers to.
PhoneSession::PhoneSession(EngineLibrary& engine, Services& services,
                           ProvisioningSource& provisioning, PhoneSessionView& view)
    : m_engine(engine),
      m_services(services),
      m_view(view),
      m_starter(engine, m_state, provisioning, view),
      m_events(m_state, *this) {}

void PhoneSession::adopt(const MainWindowStart& start) {
  m_data.login = start.savedLogin;
  m_state.startedFromSavedLogin = start.startedFromSavedLogin;
  // The saved login is the default; a sign-in window hand-off, when present, replaces it along
  // with the provisioning reply, user name and account id.
  if (start.signIn) {
    m_data.login = start.signIn->login;
    m_data.provisioningReply = start.signIn->provisioningReply;
    m_data.readyUserName = start.signIn->readyUserName;
    m_data.accountId = start.signIn->accountId;
  }
}

void PhoneSession::resetCallDisplay() {
  if (m_calls) m_calls->resetCallDisplay();
  m_data.readyUserName.clear();
}

void PhoneSession::StartEngine() { m_starter.StartEngine(m_data); }

bool PhoneSession::startEngine() {
  StartEngine();
  // A fresh sign-in through the window needs no confirmation, so only a start from the saved login
  // waits.
  if (!m_state.startedFromSavedLogin) return true;
  return confirmSavedSignIn();
}

bool PhoneSession::confirmSavedSignIn() {
  // Returns as soon as the 200 arrives; a refusal ends the wait too, as it
  // closes the window.
  eventwait::waitFor(kSavedSignInConfirmationMs,
                     [this] { return m_state.savedLoginConfirmed.load() || m_endRequested; });
  // Reached on confirmation, on a requested end, or when the wait times out; only the first
  // returns true.
  if (m_state.savedLoginConfirmed) return true;
  SavedLogin unconfirmed = m_data.login;
  // The other saved values are kept, but with savePassword 0 the next start-up runs the sign-in
  // window, prefilled with the saved user name, instead of signing in from the file.
  unconfirmed.savePassword = 0;
  savedlogin::write(datafolder::filePath(datafolder::kAccountFile), unconfirmed);
  return false;
}

void PhoneSession::applyRegistration(const RegistrationOutcome& outcome) {
  switch (outcome.effect) {
    case RegistrationEffect::Registered:
      if (outcome.fetchCallRecords) m_view.refreshCallRecords();
      break;
    case RegistrationEffect::EndProgram:
      // Any fatal outcome after the first is ignored, so the user sees one message and the window
      // is closed once.
      if (m_endRequested) break;
      m_endRequested = true;
      m_services.messages.show(outcome.text);
      m_view.closeMainWindow();
      break;
    case RegistrationEffect::ReSignInRefused:
      m_services.messages.show(outcome.text);
      break;
    case RegistrationEffect::SignInRefused:
    case RegistrationEffect::AttemptFailed:
      // Only a sign-in window in progress can act on these; with none set they are dropped.
      if (m_activeSignIn) m_activeSignIn->applyRegistration(outcome);
      break;
    case RegistrationEffect::None:
      break;
  }
}

void PhoneSession::onCallState(int callId, int callState) {
  if (m_calls) m_calls->OnCallState(callId, callState);
  if (m_callObserver) m_callObserver->callState(callId, callState);
}

void PhoneSession::onCallEndReason(int callId, int sipStatus, const QByteArray& reasonPhrase) {
  if (m_calls) m_calls->OnCallEndReason(callId, sipStatus, reasonPhrase);
}

void PhoneSession::onTransferState(int callId, int transferState) {
  if (m_calls) m_calls->OnTransferState(callId, transferState);
}

void PhoneSession::onCallIncoming(int callId, const QByteArray& remoteUri) {
  // The remote URI is kept as text even before call control is attached, so lastIncomingUri is
  // current for every incoming call.
  m_lastIncomingUri = text::fromAnsi(remoteUri);
  if (m_calls) m_calls->OnCallIncoming(callId, remoteUri);
  if (m_callObserver) m_callObserver->callIncoming(callId, remoteUri);
}
