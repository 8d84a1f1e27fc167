/*
 * Ties the engine session together: start-up, confirming a saved sign-in, account switches and
 * what each registration result does. Engine events reach the handlers below on the UI thread; a
 * registration status goes through decideRegistration on the shared m_state, and applyRegistration
 * then acts on the outcome. The confirmation and a switch block in eventwait::waitFor until a flag
 * set by those handlers is set, the time runs out, or endSession wakes the wait. Call events go to
 * call control first, then to the observer, each only once attached.
 */
#include "app/EngineConnection.h"

#include "account/SavedLogin.h"
#include "app/CallObserver.h"
#include "calls/CallControl.h"
#include "engine/EngineLibrary.h"
#include "platform/DataFolder.h"
#include "platform/EventWait.h"
#include "platform/Services.h"
#include "platform/Text.h"
#include "platform/UiThread.h"
#include "signin/SignInController.h"

// m_starter keeps m_state by reference; m_state is declared, and so constructed, before it.
EngineConnection::EngineConnection(EngineLibrary& engine, Services& services,
                                   ProvisioningSource& provisioning, EngineConnectionView& view)
    : m_engine(engine),
      m_services(services),
      m_view(view),
      m_starter(engine, m_state, provisioning, view),
      m_events(*this) {}

void EngineConnection::adopt(const MainWindowStart& start) {
  m_data.login = start.savedLogin;
  m_state.startedFromSavedLogin = start.startedFromSavedLogin;
  // A fresh sign-in's data replaces all of m_data, the saved login set just above included;
  // without one, only the login comes from the saved file.
  if (start.signIn) m_data = *start.signIn;
}

// Clearing m_switchedTo makes currentTarget build the fallback from this login again.
void EngineConnection::adoptSignIn(const SavedLogin& login) {
  m_data.login = login;
  m_data.readyUserName = login.userName;
  m_switchedTo.reset();
}

void EngineConnection::resetCallDisplay() {
  if (m_calls) m_calls->resetCallDisplay();
  m_data.readyUserName.clear();
}

void EngineConnection::StartEngine() { m_starter.StartEngine(m_data); }

// Without a saved sign-in there is nothing to confirm, so a started engine is enough.
bool EngineConnection::startEngine() {
  StartEngine();
  if (!m_state.startedFromSavedLogin) return true;
  return confirmSavedSignIn();
}

bool EngineConnection::confirmSavedSignIn() {
  // Returns as soon as the 200 arrives; a refusal ends the wait too, as it
  // closes the window.
  eventwait::waitFor(kSavedSignInConfirmationMs, [this] {
    // m_lastRefusalStatus only becomes non-zero for a 401 or 404 (see applyRegistration), and
    // m_endRequested is set by an EndProgram outcome.
    return m_state.savedLoginConfirmed || m_endRequested || m_ending || m_lastRefusalStatus != 0;
  });
  if (m_state.savedLoginConfirmed) return true;
  // Ended from outside before the answer came: the saved sign-in was not
  // refused, so it keeps its flag.
  if (m_ending) return false;
  // A 403 or 408 has said why already; otherwise the user learns it here,
  // before the program ends.
  if (!m_endRequested)
    m_services.messages.show(accountswitch::refusalText(m_lastRefusalStatus) +
                             QStringLiteral("\nPlease sign in again."));
  // Only a copy loses the save-password flag; m_data.login keeps its own.
  SavedLogin unconfirmed = m_data.login;
  unconfirmed.savePassword = 0;
  savedlogin::write(datafolder::filePath(datafolder::kAccountFile), unconfirmed);
  return false;
}

namespace {
// The answers that end a switch's wait; any other status leaves m_switchStatus at 0, so the wait
// goes on until kAccountSwitchWaitMs.
bool answersRegistration(int sipStatus) {
  return sipStatus == 200 || sipStatus == 401 || sipStatus == 403 || sipStatus == 404 ||
         sipStatus == 408;
}
}  // namespace

// Before any switch, the target is the sign-in's registrar and credentials, with the last two
// fields empty.
AccountTarget EngineConnection::currentTarget() const {
  if (m_switchedTo) return *m_switchedTo;
  return {m_data.provisioning.registrar, m_data.login.userName, m_data.login.password, {}, {}};
}

// The pending flag is set before the restart so an answer arriving during it is caught; a timeout
// returns 0, and only a 200 adopts the target and its account id.
int EngineConnection::registerAndWait(const AccountTarget& target) {
  m_switchPending = true;
  m_switchStatus = 0;
  const int accountId = accountswitch::restartWith(m_engine, m_data.provisioning, target);
  eventwait::waitFor(kAccountSwitchWaitMs, [this] { return m_switchStatus != 0; });
  m_switchPending = false;
  if (m_switchStatus == 200) adoptTarget(target, accountId);
  return m_switchStatus;
}

// Calls go to the registrar the account belongs to, under its id.
void EngineConnection::adoptTarget(const AccountTarget& target, int accountId) {
  m_switchedTo = target;
  m_data.accountId = accountId;
  m_data.provisioning.registrar = target.registrar;
  m_data.readyUserName = target.userName;
}

// Example: switching from A to B gets a 403; A is registered again with a 200, so the message is
// the refusal text, then "B is not registered; A is registered again."
EngineConnection::SwitchResult EngineConnection::switchAccount(const AccountTarget& target) {
  const AccountTarget previous = currentTarget();
  const int status = registerAndWait(target);
  if (status == 200) return {true, {}};
  const QString why = accountswitch::refusalText(status);
  if (registerAndWait(previous) == 200)
    return {false, why + QStringLiteral("\n%1 is not registered; %2 is registered again.")
                             .arg(target.userName, previous.userName)};
  // Both registrations failed: no user name stays shown as ready.
  m_data.readyUserName.clear();
  return {false, why + QStringLiteral("\nNo account is registered now.")};
}

// The wake lets a running wait test its predicate now, which sees m_ending.
void EngineConnection::endSession() {
  m_ending = true;
  eventwait::wake();
}

void EngineConnection::onRegistrationState(int sipStatus) {
  assertUiThread();
  applyRegistration(decideRegistration(m_state, sipStatus));
}

void EngineConnection::onRegistrationReason(const QByteArray& reason) {
  assertUiThread();
  noteFailureReason(m_state, reason);
}

// Coming back online is shown even while a switch waits.
void EngineConnection::applyRegistration(const RegistrationOutcome& outcome) {
  if (outcome.backOnline) m_view.showOnline();
  // While a switch waits, its answer is the switch's business: a refusal
  // must not end the program.
  if (m_switchPending && answersRegistration(outcome.sipStatus)) {
    m_switchStatus = outcome.sipStatus;
    return;
  }
  // Recorded only while a saved sign-in is unconfirmed; this ends confirmSavedSignIn's wait and
  // picks its message.
  if (m_state.startedFromSavedLogin && !m_state.savedLoginConfirmed &&
      (outcome.sipStatus == 401 || outcome.sipStatus == 404))
    m_lastRefusalStatus = outcome.sipStatus;
  switch (outcome.effect) {
    case RegistrationEffect::Registered:
      if (outcome.fetchCallRecords) m_view.refreshCallRecords();
      break;
    case RegistrationEffect::Offline:
      m_view.showOffline(outcome.text);
      break;
    case RegistrationEffect::EndProgram:
      // Acts once: repeated fatal results neither show the message again nor close the window
      // again; when ending from outside, the window closes without a message.
      if (m_endRequested) break;
      m_endRequested = true;
      if (!m_ending) m_services.messages.show(outcome.text);
      m_view.closeMainWindow();
      break;
    case RegistrationEffect::ReSignInRefused:
      m_services.messages.show(outcome.text);
      break;
    case RegistrationEffect::SignInRefused:
    case RegistrationEffect::AttemptFailed:
      // Results for a sign-in window are dropped when none is active.
      if (m_activeSignIn) m_activeSignIn->applyRegistration(outcome);
      break;
    case RegistrationEffect::None:
      break;
  }
}

void EngineConnection::onCallState(int callId, int callState) {
  assertUiThread();
  if (m_calls) m_calls->OnCallState(callId, callState);
  if (m_callObserver) m_callObserver->callState(callId, callState);
}

void EngineConnection::onCallEndReason(int callId, int sipStatus, const QByteArray& reasonPhrase) {
  assertUiThread();
  if (m_calls) m_calls->OnCallEndReason(callId, sipStatus, reasonPhrase);
}

void EngineConnection::onTransferState(int callId, int transferState) {
  assertUiThread();
  if (m_calls) m_calls->OnTransferState(callId, transferState);
}

// Kept as text before call control sees the raw bytes.
void EngineConnection::onCallIncoming(int callId, const QByteArray& remoteUri) {
  assertUiThread();
  m_lastIncomingUri = text::fromAnsi(remoteUri);
  if (m_calls) m_calls->OnCallIncoming(callId, remoteUri);
  if (m_callObserver) m_callObserver->callIncoming(callId, remoteUri);
}
