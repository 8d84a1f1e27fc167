/*
 * Runs the sign-in flow behind the sign-in window. OnSignIn checks connectivity and the typed
 * values, and reloads the engine once an attempt has been made or a refusal shows.
 * provisionAndRegister then fetches and parses the configuration reply, initialises the engine and
 * registers the account, and waitForRegistration waits up to 2500 ms for the shared
 * signInRegistered flag. applyRegistration puts engine refusals on the status line and re-enables
 * editing; the status text and m_reasonShown decide what counts as a refusal. A non-null
 * ReSignInHost means the window was opened from the main window, and closing it tries to register
 * the main window's previous account again.
 */
#include "signin/SignInController.h"

#include "account/AccountTable.h"
#include "account/ProvisioningEncryption.h"
#include "account/ProvisioningReply.h"
#include "engine/EngineLibrary.h"
#include "engine/EngineSetup.h"
#include "engine/EngineStarter.h"
#include "platform/EventWait.h"
#include "platform/Services.h"

namespace {
const QString kWrongCredentials = QStringLiteral("Wrong Username/Password");
const QString kUserNotFound = QStringLiteral("User Not Found");
const QString kRequestTimeout = QStringLiteral("Request Timeout");

// Only exact matches count; a text that merely contains one of these phrases is not taken as fixed
// text.
bool isRefusalText(const QString& status) {
  return status == kWrongCredentials || status == kUserNotFound || status == kRequestTimeout;
}
}  // namespace

SignInController::SignInController(SignInServices services, SignInView& view,
                                   ReSignInHost* reSignInHost)
    : m_services(std::move(services)), m_view(view), m_reSignInHost(reSignInHost) {}

bool SignInController::isValidUserName(const QString& userName) {
  return accountentry::isValidUserName(userName);
}

// Resets this window's flags in the shared state; re-sign-in mode is simply whether a host was
// given.
void SignInController::open(const SavedLogin& initial) {
  RegistrationState& state = m_services.state;
  state.mainWindowInitialised = false;
  state.signInReSignInMode = m_reSignInHost != nullptr;
  state.signInEngineReloaded = false;
  state.signInProvisioned = false;
  state.signInRegistered = false;
  state.signInAttemptFailed = false;
  m_session.login = initial;
  m_view.setCredentials(initial.userName, initial.password, initial.savePassword != 0);
}

// m_attempted is only ever set to true after a completed wait, so from then on every sign-in in
// this window reloads the engine first.
bool SignInController::lastAttemptWasRefused() const { return m_attempted || refusalShown(); }

// The status line names a refusal: one of the fixed texts, or the engine's
// reason for one.
bool SignInController::refusalShown() const {
  return m_reasonShown || isRefusalText(m_view.statusText());
}

// Every status change goes through here, so m_reasonShown always describes the text currently on
// the line.
void SignInController::showStatus(const QString& text, bool isReason) {
  m_view.setStatusText(text);
  m_reasonShown = isReason;
}

// Unloads the engine and loads the library again from the configured path, recording the reload in
// the shared state.
void SignInController::reloadEngine() {
  m_services.engine.shutdown();
  m_services.engine.load(m_services.engineLibraryPath);
  m_services.state.signInEngineReloaded = true;
}

void SignInController::OnSignIn() {
  // Without the internet only a message is shown; the edits, the status and the progress bar stay
  // as they were.
  if (!m_services.network.internetReachable()) {
    m_services.messages.show(QStringLiteral("Internet is not available!"));
    return;
  }
  const QString userName = m_view.userName();
  const QString password = m_view.password();
  // Blank fields re-enable the edits, since an earlier attempt may have left them disabled.
  if (userName.isEmpty() || password.isEmpty()) {
    m_services.messages.show(QStringLiteral("Username/Password must Not be blank"));
    m_view.setEditsEnabled(true);
    return;
  }
  if (!isValidUserName(userName)) {
    m_services.messages.show(QStringLiteral("Invalid Username"));
    return;
  }
  m_view.showProgress(true);
  if (lastAttemptWasRefused()) {
    reloadEngine();
    // The engine may still hold the refused registration.
    if (m_services.state.refusalRecorded) m_services.engine.shutdown();
  }
  showStatus(QString());
  // signInRegistered starts false, so the wait below only sees a result from this attempt.
  m_services.state.signInProvisioned = true;
  m_services.state.signInRegistered = false;
  m_view.setEditsEnabled(false);
  showStatus(QStringLiteral("Registering...Please wait"));

  // On failure the window has already closed as Cancelled, so m_attempted and the progress bar are
  // left alone.
  if (!provisionAndRegister()) return;
  // On a timeout the window stays open with the edits disabled until applyRegistration re-enables
  // them.
  const bool registered = waitForRegistration();
  m_attempted = true;
  m_view.showProgress(false);
  if (registered) finishSignedIn();
}

bool SignInController::provisionAndRegister() {
  const std::optional<QString> reply = m_services.provisioning.requestConfigurationReply();
  if (!reply || reply->isEmpty()) {
    // The source has shown "Server is not responding".
    m_view.showProgress(false);
    m_view.close(SignInView::Result::Cancelled);
    if (m_reSignInHost) m_reSignInHost->cancelAction();
    return false;
  }
  // A reply arrived, so a refusal recorded earlier no longer applies.
  m_services.state.refusalRecorded = false;
  m_session.provisioningReply = *reply;
  m_session.provisioning = provisioning::parseReply(*reply, provisioning::ReplyPath::SignInWindow);

  EngineLibrary& engine = m_services.engine;
  enginesetup::bindRegistrationCallback(engine);
  engine.lookupInitAndRegister();
  engine.lookupEncryption();
  engine.lookupCallOperations();
  // Size and sprt come from the parsed reply, and the encryption plan is built from the same
  // parsed provisioning.
  engine.init(m_session.provisioning.size, m_session.provisioning.sprt);
  enginesetup::applyEncryption(engine, planEncryption(m_session.provisioning));
  // The edits are read again here, so in closeReSignIn the session takes the previous login that
  // was just put back into them.
  m_session.login.userName = m_view.userName();
  m_session.login.password = m_view.password();
  m_session.login.savePassword = m_view.savePasswordChecked() ? 1 : 0;
  startAccountRegistration(m_services.state);
  // The id returned for the registered account is kept in the session.
  m_session.accountId = enginesetup::registerAccount(
      engine, m_session.provisioning, m_session.login.userName, m_session.login.password);
  enginesetup::applyCodecPriorities(engine);
  return true;
}

bool SignInController::waitForRegistration() {
  const RegistrationState& state = m_services.state;
  // True if the shared flag becomes true within kRegistrationWaitMs (2500 ms); the captured
  // reference lets changes made during the wait be seen.
  return eventwait::waitFor(kRegistrationWaitMs, [&] { return state.signInRegistered; });
}

// With a host, the main window is shown, takes the new login, restarts its engine and queries the
// balance before this window closes as Accepted.
void SignInController::finishSignedIn() {
  m_session.readyUserName = m_session.login.userName;
  if (m_reSignInHost) {
    m_reSignInHost->showMainWindow();
    m_reSignInHost->adoptSignIn(m_session.login);
    m_reSignInHost->restartEngine();
    m_reSignInHost->queryBalance();
  }
  m_view.close(SignInView::Result::Accepted);
}

void SignInController::applyRegistration(const RegistrationOutcome& outcome) {
  switch (outcome.effect) {
    case RegistrationEffect::SignInRefused:
      // A fixed text shows as plain status; any other text is marked as the engine's reason, so
      // refusalShown stays true either way.
      showStatus(outcome.text, !isRefusalText(outcome.text));
      m_view.setEditsEnabled(true);
      break;
    case RegistrationEffect::AttemptFailed:
      // A refused retry: say why instead of leaving "Registering...".
      if (!outcome.text.isEmpty())
        showStatus(outcome.text, true);
      else
        showStatus(outcome.sipStatus == 408 ? kRequestTimeout : kWrongCredentials);
      m_view.setEditsEnabled(true);
      break;
    default:
      break;
  }
}

void SignInController::OnClose() {
  // closeReSignIn may already close the window; the view ignores the second close.
  if (m_reSignInHost) closeReSignIn();
  m_view.close(SignInView::Result::Cancelled);
}

// Leaving a new sign-in puts the main window back on its previous account.
void SignInController::closeReSignIn() {
  ReSignInHost& host = *m_reSignInHost;
  // After a refusal the engine is reloaded and the host restarts its own engine and shows the main
  // window; nothing is provisioned.
  if (refusalShown()) {
    reloadEngine();
    host.restartEngine();
    host.showMainWindow();
    return;
  }
  // Otherwise the library is loaded without shutting it down first, and the previous login goes
  // back into the edits so that provisionAndRegister registers it again.
  m_services.engine.load(m_services.engineLibraryPath);
  m_services.state.signInEngineReloaded = true;
  m_services.state.signInRegistered = false;
  showStatus(QStringLiteral(" "));
  const SavedLogin previous = host.currentLogin();
  m_view.setCredentials(previous.userName, previous.password, previous.savePassword != 0);
  // Cleared before registering, so only a failure from this attempt is seen.
  m_services.state.signInAttemptFailed = false;
  if (provisionAndRegister()) {
    host.showMainWindow();
    // If no failure is seen within 3000 ms, the previous account is left registered and the window
    // stays as it is.
    eventwait::waitFor(3000, [&] { return m_services.state.signInAttemptFailed; });
    if (m_services.state.signInAttemptFailed) {
      m_view.close(SignInView::Result::Cancelled);
      m_services.messages.show(
          QStringLiteral("Wrong Username/Password \nPlease contact support team"));
      host.cancelAction();
    }
  }
}
