/*
 * Sends the provisioning request and parses its reply. requestBody builds the form text from the
 * first hardware address, the program version and the operator code. SendProvisioningRequest posts
 * it and stores the exchange, and RequestConfiguration reads the stored reply body.
 */
#include "account/ProvisioningExchange.h"

#include "web/FormFields.h"

ProvisioningExchange::ProvisioningExchange(QString serviceUrl, QString operatorCode,
                                           NetworkFacts& network, MessageBoxService& messages,
                                           Request request)
    : m_serviceUrl(std::move(serviceUrl)),
      m_operatorCode(std::move(operatorCode)),
      m_network(network),
      m_messages(messages),
      m_request(request) {}

QString ProvisioningExchange::requestBody() const {
  return QStringLiteral("&sunzwnux=") +
         formfields::hardwareAddressText(m_network.firstHardwareAddress()) +
         QStringLiteral("&vmyyehkq=") + formfields::kProgramVersion + QStringLiteral("&tvnxsvts=") +
         m_operatorCode;
}

bool ProvisioningExchange::SendProvisioningRequest() {
  RequestExchange exchange;  // stays empty when the exchange fails
  const bool sent =
      m_request.SendRequest(Request::Method::Post, m_serviceUrl, requestBody(), exchange);
  // The exchange is stored even on failure, so lastExchange then holds empty texts and not the
  // previous reply.
  m_lastExchange = exchange;
  return sent;
}

std::optional<ProvisioningResult> ProvisioningExchange::RequestConfiguration(
    provisioning::ReplyPath path) {
  SendProvisioningRequest();
  // An empty body, whether from a failed exchange or an empty reply, gives one message and no
  // result.
  if (m_lastExchange.body.isEmpty()) {
    m_messages.show(kServerNotResponding);
    return std::nullopt;
  }
  return provisioning::parseReply(m_lastExchange.body, path);
}
