/*
 * Serves the main window by forwarding its requests to the phone session, the engine, the balance
 * query, the account table and, once attachCalls has built it, the call control this object owns.
 * Every method that needs call control checks for it first, so before attachCalls these methods do
 * nothing or answer false. Re-sign-in is a pair: prepareReSignIn shuts the engine down and keeps
 * the current login, and runReSignInWindow puts that login back if the window did not sign in.
 * Contacts and the call log share one deferred-save timer, restarted on each change and cancelled
 * when the stores are saved at once.
 */
#include "app/DesktopMainSession.h"

#include <cstdio>

#include "account/AccountTable.h"
#include "app/CallLink.h"
#include "app/PhoneSession.h"
#include "calls/CallControl.h"
#include "calls/CallFromList.h"
#include "calls/CallView.h"
#include "engine/EngineLibrary.h"
#include "mainwindow/CallCommands.h"
#include "platform/DataFolder.h"
#include "web/BalanceQuery.h"
#include "web/CallRecords.h"

DesktopMainSession::DesktopMainSession(PhoneSession& phone, EngineLibrary& engine,
                                       Services& services, BalanceQuery& balance,
                                       AccountTable& accounts, ReSignInRunner runReSignIn,
                                       CallRecordsFetch fetchCallRecords)
    : m_phone(phone),
      m_engine(engine),
      m_services(services),
      m_balance(balance),
      m_accounts(accounts),
      m_runReSignIn(std::move(runReSignIn)),
      m_fetchCallRecords(std::move(fetchCallRecords)) {}

// Detaches the call control from the phone session before the unique_ptr that owns it is destroyed
// with this object, so the phone session keeps no pointer to it.
DesktopMainSession::~DesktopMainSession() { m_phone.attachCalls(nullptr); }

void DesktopMainSession::attachCalls(CallView& view) {
  // This session is handed to the call control as its call-end hooks; as the owner of m_calls it
  // outlives it.
  CallEndHooks& endHooks = *this;
  m_callView = &view;
  // The call control is given the phone session's data object itself, the same one the accessors
  // below read.
  m_calls = std::make_unique<CallControl>(m_engine, m_services, m_phone.data(), view, endHooks);
  m_phone.attachCalls(m_calls.get());
}

// False until attachCalls has run.
bool DesktopMainSession::isRegistered() const { return m_calls && m_calls->context().bRegistered; }

void DesktopMainSession::setRegistered(bool registered) {
  if (m_calls) m_calls->context().bRegistered = registered;
}

bool DesktopMainSession::hasDefaultAccount() const { return m_accounts.defaultIndex().has_value(); }

void DesktopMainSession::resetCallDisplay() { m_phone.resetCallDisplay(); }

bool DesktopMainSession::startEngine() {
  if (m_phone.ending()) return false;
  // Set even when the start that follows fails.
  m_phone.registrationState().mainWindowInitialised = true;
  // A start that succeeded still counts as failed when an end was requested meanwhile.
  return m_phone.startEngine() && !m_phone.endRequested();
}

void DesktopMainSession::shutdownEngine() { m_engine.shutdown(); }

void DesktopMainSession::queryBalance() {
  const SavedLogin& login = m_phone.data().login;
  m_balance.QueryBalance(login.userName, login.password);
}

QString DesktopMainSession::readyUserName() const { return m_phone.data().readyUserName; }

QString DesktopMainSession::headerText() const { return m_phone.data().provisioning.headerText; }

QString DesktopMainSession::footerText() const { return m_phone.data().provisioning.footerText; }

QString DesktopMainSession::feedbackAddress() const { return m_phone.data().provisioning.email; }

// The operator's page of the subscriber's calls, the nearest thing to an
// account page the operator tells us about.
QString DesktopMainSession::myAccountAddress() const {
  return CallRecords::pageAddress(m_phone.data().provisioning.callRecordsUrl,
                                  m_phone.data().login.userName);
}

bool DesktopMainSession::currentLineHasCall() const {
  if (!m_calls) return false;
  const CallContext& context = m_calls->context();
  // Indexes the lines by nCurrentLine without a bound check, so that index must stay within lines.
  return context.lines[static_cast<size_t>(context.nCurrentLine)].hasCall();
}

// Unlike selectedLineBusy, a held call alone does not make this line busy.
bool DesktopMainSession::currentLineBusy() const { return currentLineHasCall(); }

void DesktopMainSession::dialOrHangUp() {
  if (m_calls) m_calls->dialer().OnEnterKey();
}

void DesktopMainSession::functionKey(int lineButton) {
  if (m_calls) m_calls->dialer().OnFunctionKey(lineButton);
}

void DesktopMainSession::keyCharacter(QChar character) {
  if (m_calls) m_calls->dialer().OnKeyCharacter(character);
}

void DesktopMainSession::userAction() {
  if (m_calls) m_calls->dialer().OnUserAction();
}

void DesktopMainSession::callCommand(int controlId) {
  if (m_calls) mainwindow::runCallCommand(*m_calls, controlId);
}

void DesktopMainSession::prepareReSignIn() {
  RegistrationState& state = m_phone.registrationState();
  state.reSignInPending = true;
  state.reSignInFailed = false;
  // The engine is shut down before the saved-login flags are cleared, and the login is copied
  // last, so m_keptLogin is the login in force just before re-sign-in.
  m_engine.shutdown();
  state.startedFromSavedLogin = false;
  state.savedLoginConfirmed = false;
  m_keptLogin = m_phone.data().login;
}

bool DesktopMainSession::reSignInFailed() const {
  return m_phone.registrationState().reSignInFailed;
}

// A new sign-in that succeeds keeps its own credentials: they are what the
// subscriber just chose, and what the next start must sign in with.
void DesktopMainSession::runReSignInWindow() {
  m_phone.registrationState().reSignInPending = false;
  // The pending flag is cleared before the window runs; a runner that returns false puts the kept
  // login back over whatever the window left in the data.
  if (!m_runReSignIn()) m_phone.data().login = m_keptLogin;
}

void DesktopMainSession::setCallHistory(ServerRecords records, CallsKeptSetting callsKept,
                                        std::function<void()> redraw) {
  m_serverRecords = std::move(records);
  m_callsKept = std::move(callsKept);
  m_redrawRecentCalls = std::move(redraw);
  // Refreshes at once, so the panel shows the server records as soon as the callbacks are set.
  refreshRecentCalls();
}

void DesktopMainSession::logEndedCall(const LineRecord& ended) {
  // Without a callsKept callback the log is given an empty limit text.
  const QString callsKept = m_callsKept ? m_callsKept() : QString();
  m_recent.log().LogEndedCall(ended, m_services.clock.now(), callsKept);
  // Each change restarts the shared save timer instead of writing at once; saveStores cancels it.
  m_saveSoon.restart();
  if (m_redrawRecentCalls) m_redrawRecentCalls();
}

void DesktopMainSession::fetchCallRecords() { m_fetchCallRecords(); }

void DesktopMainSession::refreshRecentCalls() {
  // Without a server-records callback the refresh gets an empty span of records.
  m_recent.RefreshServerCalls(m_serverRecords ? m_serverRecords()
                                              : std::span<const CallRecordsEntry>());
  if (m_redrawRecentCalls) m_redrawRecentCalls();
}

bool DesktopMainSession::selectedLineBusy() const {
  if (!m_calls) return false;
  const LineRecord& line = m_calls->context().currentLine();
  // A held call makes the selected line busy as well.
  return line.hasCall() || line.bOnHold;
}

void DesktopMainSession::dialNumber(const QString& number) {
  if (m_calls) m_calls->dialer().DialNumber(number);
}

void DesktopMainSession::showMessage(const QString& text) {
  if (m_callView) m_callView->showMessage(text);
}

void DesktopMainSession::showNumber(const QString& text) {
  if (m_calls) m_calls->dialer().ShowNumber(text);
}

bool DesktopMainSession::confirm(const QString& question) {
  return m_services.messages.askOkCancel(question, QString()) == MessageBoxService::Answer::Ok;
}

// A missing or unreadable file is an empty book, without a message.
void DesktopMainSession::loadContacts() {
  m_contactStore.load();
  m_contacts.showAll();
}

void DesktopMainSession::contactsChanged() { m_saveSoon.restart(); }

void DesktopMainSession::tell(const QString& text) {
  // In quiet mode the text goes to standard error, in the local 8-bit encoding, instead of a
  // message box.
  if (!m_tellQuietly) return m_services.messages.show(text);
  std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

// Contacts first, then the call log (which nothing reads back: it is
// written for the record), each into the file the installer step made.
void DesktopMainSession::saveOnQuit() {
  saveStores();
  // The login file is written after the stores; write only replaces an existing file, so a missing
  // one stays missing.
  savedlogin::write(datafolder::filePath(datafolder::kAccountFile), m_phone.data().login);
}

void DesktopMainSession::saveStores() {
  // The pending save is cancelled first, so the timer does not start another write after these.
  m_saveSoon.cancel();
  m_contactStore.saveNow();
  m_callLogStore.saveNow();
}

ApplicationSettings DesktopMainSession::storedSettings() const {
  // Loads over default-constructed settings.
  return ApplicationSettings::load({});
}

// A program moved since the entry was written must not leave it stale.
void DesktopMainSession::keepAutostart() { m_services.autostart.setEnabled(true); }

void DesktopMainSession::runSettingsWindow() {
  // Each window runner is optional; when one is unset its request does nothing.
  if (m_windowRunners.settings) m_windowRunners.settings();
}

void DesktopMainSession::runFriendListWindow() {
  if (m_windowRunners.friendList) m_windowRunners.friendList();
}

void DesktopMainSession::runCallLogWindow() {
  if (m_windowRunners.callLog) m_windowRunners.callLog();
}

void DesktopMainSession::runAccountWindow() {
  if (m_windowRunners.account) m_windowRunners.account();
}

void DesktopMainSession::showVoiceTest() {
  if (m_windowRunners.voiceTest) m_windowRunners.voiceTest();
}

// A held call counts: a switch would end it.
bool DesktopMainSession::anyLineHasCall() const {
  if (!m_calls) return false;
  // Walks every line, not just the selected one.
  for (const LineRecord& line : m_calls->context().lines)
    if (line.hasCall() || line.bOnHold) return true;
  return false;
}

void DesktopMainSession::trimCallLog(const QString& callsKept) {
  for (CallType type : {CallType::Dialled, CallType::Received, CallType::Missed})
    m_recent.log().LogCall(CallLog::kAdjust, QString(), type, m_services.clock.now(), callsKept);
  m_saveSoon.restart();
  if (m_redrawRecentCalls) m_redrawRecentCalls();
}

void DesktopMainSession::callLink(const QString& link) {
  const CallLink::Result read = CallLink::read(link);
  // A refused link shows its message and dials nothing.
  if (!read.accepted()) return showMessage(read.refusal);
  // Clicking the link was the user's action: it may start one call.
  userAction();
  // The number is dialled only when mayCallFromList allows it for this session.
  if (mayCallFromList(*this)) dialNumber(read.number);
}
