/*
 * Answers the provisioning POST: answer decodes the form body and picks the configuration reply or
 * the balance query by the request-code field; the balance checks the password, then charges the
 * caller's calls from the database against the tariff.
 */
#include "ProvisioningService.h"

#include <utility>

#include "RequestText.h"

namespace {

std::string element(const char* tag, const std::string& value) {
  // element("keep", "30") gives "<keep>30</keep>".
  return std::string("<") + tag + ">" + value + "</" + tag + ">";
}

}  // namespace

ProvisioningService::ProvisioningService(OperatorDatabase& database, ProvisioningSettings settings,
                                         Tariff tariff)
    : m_database(database), m_settings(std::move(settings)), m_tariff(tariff) {}

ServiceReply ProvisioningService::answer(std::string_view body) {
  auto fields = parseForm(body);
  // operator[] on the parsed map yields an empty string for an absent field; the configuration
  // code is tested first.
  const std::string& code = fields["tvnxsvts"];
  if (code == m_settings.operatorCode) return configuration();
  if (code != m_settings.balanceCode) return errorReply(400, "unknown request code");
  const std::string& userName = fields["xyhttbhv"];
  if (userName.empty()) return errorReply(400, "missing subscriber");
  return balance(userName, fields["znwdgagf"]);
}

// The softphone cuts the reply after oldkey, newkey, rereg and keep while it
// reads, so the elements must come in exactly this order.
ServiceReply ProvisioningService::configuration() const {
  std::string reply =
      element("ip", m_settings.sipAddress) + element("registrarip", m_settings.sipAddress) +
      element("header", "Kestrovia sandbox: every call stays on this computer") +
      element("footer", "Call 2000 to hear yourself") +
      element("myaccounts", m_settings.callRecordsUrl) + element("oldkey", "sandbox") +
      element("newkey", "off") + element("vpn", m_settings.vpn ? "on" : "off") +
      element("prefix", "000-000-000") + element("size", "4") + element("rereg", "300") +
      element("sprt", "0") + element("keep", "30") + element("rtrp", "0") +
      element("email", "feedback@sandbox.localhost");
  return {200, reply, "text/plain"};
}

ServiceReply ProvisioningService::balance(const std::string& userName,
                                          const std::string& password) {
  // A wrong password and an unknown user get the same 403.
  if (!m_database.passwordMatches(userName, password)) {
    return errorReply(403, "wrong user name or password");
  }
  // A limit of -1 means no limit, so every call the user placed counts against the credit.
  auto calls = m_database.callsPlacedBy(userName, -1);
  return {200, "prepaid#" + formatMoney(remainingCreditCents(calls, m_tariff)), "text/plain"};
}
