/*
 * Stands between the main window and the engine session: it creates call control when the window
 * attaches its call view, hands it to the engine connection, and forwards keys, dialling and
 * commands to it, doing nothing before then. It also keeps the login to restore after a failed
 * re-sign-in, the recent-calls log fed by server records and ended calls, the contact and call-log
 * stores with a delayed save, and the window runners it was given.
 */
#include "app/PhoneBackend.h"

#include <cstdio>

#include "account/AccountTable.h"
#include "app/CallLink.h"
#include "app/EngineConnection.h"
#include "calls/CallControl.h"
#include "calls/CallFromList.h"
#include "calls/CallView.h"
#include "engine/EngineLibrary.h"
#include "mainwindow/CallCommands.h"
#include "platform/DataFolder.h"
#include "web/BalanceQuery.h"
#include "web/CallRecords.h"

PhoneBackend::PhoneBackend(EngineConnection& phone, EngineLibrary& engine, Services& services,
                           BalanceQuery& balance, AccountTable& accounts,
                           ReSignInRunner runReSignIn, CallRecordsFetch fetchCallRecords)
    : m_phone(phone),
      m_engine(engine),
      m_services(services),
      m_balance(balance),
      m_accounts(accounts),
      m_runReSignIn(std::move(runReSignIn)),
      m_fetchCallRecords(std::move(fetchCallRecords)) {}

// Detached first so no engine event reaches call control as it is destroyed with this object.
PhoneBackend::~PhoneBackend() { m_phone.attachCalls(nullptr); }

void PhoneBackend::attachCalls(CallView& view) {
  CallEndHooks& endHooks = *this;
  m_callView = &view;
  // Call control shares the session data by reference and reports ended calls back through this
  // object's CallEndHooks.
  m_calls = std::make_unique<CallControl>(m_engine, m_services, m_phone.data(), view, endHooks);
  m_phone.attachCalls(m_calls.get());
}

// False until attachCalls has run.
bool PhoneBackend::isRegistered() const { return m_calls && m_calls->context().bRegistered; }

void PhoneBackend::setRegistered(bool registered) {
  if (m_calls) m_calls->context().bRegistered = registered;
}

bool PhoneBackend::hasDefaultAccount() const { return m_accounts.defaultIndex().has_value(); }

void PhoneBackend::resetCallDisplay() { m_phone.resetCallDisplay(); }

// Nothing starts once ending; a start that succeeded still fails if a fatal registration has
// requested the end meanwhile.
bool PhoneBackend::startEngine() {
  if (m_phone.ending()) return false;
  m_phone.registrationState().mainWindowInitialised = true;
  return m_phone.startEngine() && !m_phone.endRequested();
}

void PhoneBackend::shutdownEngine() { m_engine.shutdown(); }

void PhoneBackend::queryBalance() {
  const SavedLogin& login = m_phone.data().login;
  m_balance.QueryBalance(login.userName, login.password);
}

QString PhoneBackend::readyUserName() const { return m_phone.data().readyUserName; }

QString PhoneBackend::headerText() const { return m_phone.data().provisioning.headerText; }

QString PhoneBackend::footerText() const { return m_phone.data().provisioning.footerText; }

QString PhoneBackend::feedbackAddress() const { return m_phone.data().provisioning.email; }

// The operator's page of the subscriber's calls, the nearest thing to an
// account page the operator tells us about.
QString PhoneBackend::myAccountAddress() const {
  return CallRecords::pageAddress(m_phone.data().provisioning.callRecordsUrl,
                                  m_phone.data().login.userName);
}

bool PhoneBackend::currentLineHasCall() const {
  if (!m_calls) return false;
  const CallContext& context = m_calls->context();
  // Looks at the current line only, through nCurrentLine.
  return context.lines[static_cast<size_t>(context.nCurrentLine)].hasCall();
}

// A held call does not count here, unlike selectedLineBusy.
bool PhoneBackend::currentLineBusy() const { return currentLineHasCall(); }

void PhoneBackend::dialOrHangUp() {
  if (m_calls) m_calls->dialer().OnEnterKey();
}

void PhoneBackend::functionKey(int lineButton) {
  if (m_calls) m_calls->dialer().OnFunctionKey(lineButton);
}

void PhoneBackend::keyCharacter(QChar character) {
  if (m_calls) m_calls->dialer().OnKeyCharacter(character);
}

void PhoneBackend::userAction() {
  if (m_calls) m_calls->dialer().OnUserAction();
}

void PhoneBackend::callCommand(int controlId) {
  if (m_calls) mainwindow::runCallCommand(*m_calls, controlId);
}

// The engine stops before the saved-login flags are cleared, so later registrations are not taken
// as a saved sign-in's confirmation; the current login is kept to restore.
void PhoneBackend::prepareReSignIn() {
  RegistrationState& state = m_phone.registrationState();
  state.reSignInPending = true;
  state.reSignInFailed = false;
  m_engine.shutdown();
  state.startedFromSavedLogin = false;
  state.savedLoginConfirmed = false;
  m_keptLogin = m_phone.data().login;
}

bool PhoneBackend::reSignInFailed() const { return m_phone.registrationState().reSignInFailed; }

// A new sign-in that succeeds keeps its own credentials: they are what the
// subscriber just chose, and what the next start must sign in with.
void PhoneBackend::runReSignInWindow() {
  m_phone.registrationState().reSignInPending = false;
  // A failed or cancelled re-sign-in puts the kept login back.
  if (!m_runReSignIn()) m_phone.data().login = m_keptLogin;
}

// The providers are kept and used at once, so the panel shows server calls right away.
void PhoneBackend::setCallHistory(ServerRecords records, CallsKeptSetting callsKept,
                                  std::function<void()> redraw) {
  m_serverRecords = std::move(records);
  m_callsKept = std::move(callsKept);
  m_redrawRecentCalls = std::move(redraw);
  refreshRecentCalls();
}

void PhoneBackend::logEndedCall(const LineRecord& ended) {
  // Without a setting, the count of calls kept is passed as an empty string.
  const QString callsKept = m_callsKept ? m_callsKept() : QString();
  m_recent.log().LogEndedCall(ended, m_services.clock.now(), callsKept);
  // Restarting the delayed save gathers several changes into one write.
  m_saveSoon.restart();
  if (m_redrawRecentCalls) m_redrawRecentCalls();
}

void PhoneBackend::fetchCallRecords() { m_fetchCallRecords(); }

void PhoneBackend::refreshRecentCalls() {
  // No server records give an empty span, so the panel still rebuilds.
  m_recent.RefreshServerCalls(m_serverRecords ? m_serverRecords()
                                              : std::span<const CallRecordsEntry>());
  if (m_redrawRecentCalls) m_redrawRecentCalls();
}

bool PhoneBackend::selectedLineBusy() const {
  if (!m_calls) return false;
  const LineRecord& line = m_calls->context().currentLine();
  return line.hasCall() || line.bOnHold;
}

void PhoneBackend::dialNumber(const QString& number) {
  if (m_calls) m_calls->dialer().DialNumber(number);
}

void PhoneBackend::showMessage(const QString& text) {
  if (m_callView) m_callView->showMessage(text);
}

void PhoneBackend::showNumber(const QString& text) {
  if (m_calls) m_calls->dialer().ShowNumber(text);
}

bool PhoneBackend::confirm(const QString& question) {
  // Only an explicit OK counts as yes.
  return m_services.messages.askOkCancel(question, QString()) == MessageBoxService::Answer::Ok;
}

// A missing or unreadable file is an empty book, without a message.
void PhoneBackend::loadContacts() {
  m_contactStore.load();
  m_contacts.showAll();
}

void PhoneBackend::contactsChanged() { m_saveSoon.restart(); }

void PhoneBackend::tell(const QString& text) {
  // Shown in a message box unless quiet; quietly, it goes to standard error.
  if (!m_tellQuietly) return m_services.messages.show(text);
  std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

// Contacts first, then the call log (which nothing reads back: it is
// written for the record), each into the file the installer step made.
void PhoneBackend::saveOnQuit() {
  saveStores();
  // The account file is written with the login in use now.
  savedlogin::write(datafolder::filePath(datafolder::kAccountFile), m_phone.data().login);
}

void PhoneBackend::saveStores() {
  // A pending delayed save is cancelled so the stores are not written again after this.
  m_saveSoon.cancel();
  m_contactStore.saveNow();
  m_callLogStore.saveNow();
}

ApplicationSettings PhoneBackend::storedSettings() const { return ApplicationSettings::load({}); }

// A program moved since the entry was written must not leave it stale.
void PhoneBackend::keepAutostart() { m_services.autostart.setEnabled(true); }

void PhoneBackend::runSettingsWindow() {
  if (m_windowRunners.settings) m_windowRunners.settings();
}

void PhoneBackend::runFriendListWindow() {
  if (m_windowRunners.friendList) m_windowRunners.friendList();
}

void PhoneBackend::runCallLogWindow() {
  if (m_windowRunners.callLog) m_windowRunners.callLog();
}

void PhoneBackend::runAccountWindow() {
  if (m_windowRunners.account) m_windowRunners.account();
}

void PhoneBackend::showVoiceTest() {
  if (m_windowRunners.voiceTest) m_windowRunners.voiceTest();
}

// A held call counts: a switch would end it.
bool PhoneBackend::anyLineHasCall() const {
  if (!m_calls) return false;
  for (const LineRecord& line : m_calls->context().lines)
    if (line.hasCall() || line.bOnHold) return true;
  return false;
}

void PhoneBackend::trimCallLog(const QString& callsKept) {
  // One adjust entry with no number per call type applies the new count of calls kept to each
  // list.
  for (CallType type : {CallType::Dialled, CallType::Received, CallType::Missed})
    m_recent.log().LogCall(CallLog::kAdjust, QString(), type, m_services.clock.now(), callsKept);
  m_saveSoon.restart();
  if (m_redrawRecentCalls) m_redrawRecentCalls();
}

void PhoneBackend::callLink(const QString& link) {
  const CallLink::Result read = CallLink::read(link);
  // A refused link only shows why; nothing is dialled.
  if (!read.accepted()) return showMessage(read.refusal);
  // Clicking the link was the user's action: it may start one call.
  userAction();
  // The number is dialled only when mayCallFromList allows it.
  if (mayCallFromList(*this)) dialNumber(read.number);
}
