/*
 * Restarts the engine with one account slot, and turns SIP refusal codes into text for the user.
 * The restart shuts the engine down, then looks up and calls its entry groups in a fixed order.
 * The account is registered between the encryption settings and the call callbacks, with its proxy
 * taken from the slot or from the provisioning.
 */
#include "engine/AccountSwitch.h"

#include <optional>

#include "account/ProvisioningEncryption.h"
#include "engine/EngineLibrary.h"
#include "engine/EngineSetup.h"
#include "platform/Text.h"

namespace accountswitch {

namespace {

// The slot's own proxy wins; without one, the provisioned proxy stands when
// the operator asks for it (encryption on).
std::optional<QByteArray> proxyUri(const ProvisioningResult& provisioning,
                                   const AccountTarget& target) {
  // A slot proxy of "px" gives "sip:px"; with no slot proxy and vpnOn false, no proxy is passed.
  if (!target.proxy.isEmpty()) return text::toAnsi(QStringLiteral("sip:") + target.proxy);
  if (provisioning.vpnOn) return text::toAnsi(QStringLiteral("sip:") + provisioning.proxyAddress);
  return std::nullopt;
}

int registerTarget(EngineLibrary& engine, const ProvisioningResult& provisioning,
                   const AccountTarget& target) {
  // A slot with user name "alice" and registrar "host" registers as "sip:alice@host".
  const QString uri =
      QStringLiteral("sip:") + target.userName + QLatin1Char('@') + target.registrar;
  const QByteArray realm = target.realm.isEmpty() ? QByteArray("*") : text::toAnsi(target.realm);
  const std::optional<QByteArray> proxy = proxyUri(provisioning, target);
  return engine.registerAccount(text::toAnsi(uri), realm, text::toAnsi(target.userName),
                                text::toAnsi(target.password), proxy ? &*proxy : nullptr,
                                provisioning.rereg, provisioning.rtrp, provisioning.keepNumber);
}

}  // namespace

int restartWith(EngineLibrary& engine, const ProvisioningResult& provisioning,
                const AccountTarget& target) {
  engine.shutdown();
  enginesetup::bindRegistrationCallback(engine);
  engine.lookupInitAndRegister();
  engine.init(provisioning.size, provisioning.sprt);
  engine.lookupEncryption();
  // The encryption entries are looked up on the line before, because each setter only reaches an
  // entry that a lookup has filled.
  enginesetup::applyEncryption(engine, planEncryption(provisioning));
  const int accountId = registerTarget(engine, provisioning, target);
  enginesetup::bindCallCallbacks(engine);
  engine.lookupCallOperations();
  enginesetup::applyCodecPriorities(engine);
  return accountId;
}

QString refusalText(int sipStatus) {
  switch (sipStatus) {
    // 401 and 403 share the credentials text. Any other status, 0 included, gets the no-answer
    // text.
    case 401:
    case 403:
      return QStringLiteral("Wrong Username/Password");
    case 404:
      return QStringLiteral("User Not Found");
    case 408:
      return QStringLiteral("Request Timeout");
    default:
      return QStringLiteral("The server did not answer in time");
  }
}

}  // namespace accountswitch
