/*
 * Runs the main window's engine start-up as a fixed sequence of lookups and engine calls, with
 * three predicates on RegistrationState flags and the saved-password setting deciding whether to
 * provision, initialise and register. Each EngineLibrary lookup comes before the calls needing its
 * entry points, so moving a call above its lookup would make the engine skip it. The parsed
 * provisioning is kept in the session and feeds the header and footer text, the encryption plan
 * and the registration.
 */
#include "engine/EngineStarter.h"

#include "account/ProvisioningEncryption.h"
#include "account/ProvisioningReply.h"
#include "account/RegistrationState.h"
#include "account/SessionData.h"
#include "engine/EngineLibrary.h"
#include "engine/EngineSetup.h"
#include "platform/Text.h"

EngineStarter::EngineStarter(EngineLibrary& engine, RegistrationState& state,
                             ProvisioningSource& provisioning, EngineStartView& view)
    : m_engine(engine), m_state(state), m_provisioning(provisioning), m_view(view) {}

// A saved sign-in provisions here, and so does a sign-in whose engine was
// reloaded without the sign-in window having provisioned, and every new
// sign-in from the main window.
bool EngineStarter::mustProvision(const SessionData& session) const {
  // Re-sign-in mode always provisions; otherwise only when the sign-in window has not provisioned
  // and there is a saved password or a reloaded engine.
  const bool saved = session.login.savePassword != 0;
  if (m_state.signInReSignInMode) return true;
  return !m_state.signInProvisioned && (saved || m_state.signInEngineReloaded);
}

// A reloaded engine is always initialised again; otherwise only a saved login the sign-in window
// did not provision is. Provisioned with no reload gives no init.
bool EngineStarter::mustInitialise(const SessionData& session) const {
  return m_state.signInEngineReloaded ||
         (!m_state.signInProvisioned && session.login.savePassword != 0);
}

bool EngineStarter::mustRegister(const SessionData& session) const {
  // Without sign-in provisioning the saved password decides; once provisioned, only a re-sign-in
  // on a reloaded engine registers here.
  if (!m_state.signInProvisioned) return session.login.savePassword != 0;
  return m_state.signInReSignInMode && m_state.signInEngineReloaded;
}

void EngineStarter::StartEngine(SessionData& session) {
  if (!m_state.signInReSignInMode) enginesetup::bindRegistrationCallback(m_engine);
  m_engine.lookupInitAndRegister();

  if (mustProvision(session)) {
    // The reply goes through the 8-bit encoding and back, as the engine
    // would see it.
    const std::optional<QString> reply = m_provisioning.requestConfigurationReply();
    // A failed exchange leaves an empty reply, which is still parsed below.
    session.provisioningReply = text::fromAnsi(text::toAnsi(reply.value_or(QString())));
    if (m_state.signInReSignInMode) m_view.refreshCallRecords();
  }

  // Parsed on every start, also when no request was made above, from the reply the session already
  // holds.
  session.provisioning =
      provisioning::parseReply(session.provisioningReply, provisioning::ReplyPath::EngineStartUp);
  m_view.setHeaderText(session.provisioning.headerText);
  m_view.setFooterText(session.provisioning.footerText);
  session.readyUserName = session.login.userName;

  if (mustInitialise(session)) m_engine.init(session.provisioning.size, session.provisioning.sprt);
  m_engine.lookupEncryption();
  enginesetup::applyEncryption(m_engine, planEncryption(session.provisioning));

  if (mustRegister(session)) {
    // Flags are reset before the request, so a result the engine thread reports quickly is not
    // wiped afterwards.
    startAccountRegistration(m_state);
    session.accountId = enginesetup::registerAccount(
        m_engine, session.provisioning, session.login.userName, session.login.password);
  }
  enginesetup::bindCallCallbacks(m_engine);
  m_engine.lookupCallOperations();
  enginesetup::applyCodecPriorities(m_engine);
}
