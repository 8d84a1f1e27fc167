#include "app/DesktopMainSession.h"

#include "app/PhoneSession.h"
#include "engine/EngineLibrary.h"
#include "platform/DataFolder.h"
#include "signin/AccountTable.h"
#include "web/BalanceQuery.h"

DesktopMainSession::DesktopMainSession(PhoneSession& phone, EngineLibrary& engine,
                                       BalanceQuery& balance, AccountTable& accounts,
                                       ReSignInRunner runReSignIn)
    : m_phone(phone),
      m_engine(engine),
      m_balance(balance),
      m_accounts(accounts),
      m_runReSignIn(std::move(runReSignIn)) {}

bool DesktopMainSession::isRegistered() const { return m_phone.isRegistered(); }

void DesktopMainSession::setRegistered(bool registered) { m_phone.setRegistered(registered); }

bool DesktopMainSession::hasDefaultAccount() const { return m_accounts.defaultIndex().has_value(); }

void DesktopMainSession::resetCallDisplay() { m_phone.resetCallDisplay(); }

bool DesktopMainSession::startEngine() {
  m_phone.registrationState().mainWindowInitialised = true;
  return !m_phone.startEngine() || m_phone.endRequested();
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
  QString address = m_phone.data().provisioning.callRecordsUrl;
  return address.replace(QStringLiteral("u1s1er"), m_phone.data().login.userName);
}

bool DesktopMainSession::currentLineHasCall() const { return m_phone.currentLineHasCall(); }

bool DesktopMainSession::currentLineBusy() const { return m_phone.currentLineHasCall(); }

bool DesktopMainSession::currentLineAcceptsNumber() const {
  return m_phone.currentLineAcceptsNumber();
}

bool DesktopMainSession::currentLineCanRedial() const { return m_phone.currentLineCanRedial(); }

void DesktopMainSession::dialOrHangUp() { m_phone.dialOrHangUp(); }

void DesktopMainSession::sendDtmf(QChar digit) { m_phone.sendDtmf(digit); }

void DesktopMainSession::prepareReSignIn() {
  RegistrationState& state = m_phone.registrationState();
  state.reSignInPending = true;
  state.reSignInFailed = false;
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
  if (!m_runReSignIn()) m_phone.data().login = m_keptLogin;
}

void DesktopMainSession::saveOnQuit() {
  savedlogin::write(datafolder::filePath(datafolder::kAccountFile), m_phone.data().login);
}
