#pragma once

#include <QString>
#include <optional>

#include "account/ProvisioningReply.h"
#include "account/ProvisioningResult.h"
#include "platform/Services.h"
#include "web/Request.h"

inline const QString kServerNotResponding = QStringLiteral("Server is not responding");

// The configuration request to the provisioning service: the installation's
// hardware address, the program version and the operator's request code go
// out; the unscrambled reply comes back and is parsed. Runs on the UI thread
// and blocks it for the exchange.
class ProvisioningExchange {
 public:
  ProvisioningExchange(QString serviceUrl, QString operatorCode, NetworkFacts& network,
                       MessageBoxService& messages, Request request = Request());

  QString requestBody() const;

  // Sends the request and keeps the exchange; no message. False when the
  // exchange failed.
  bool SendProvisioningRequest();

  // Sends the request; nullopt when the exchange fails or the reply is
  // empty, after showing "Server is not responding" once.
  std::optional<ProvisioningResult> RequestConfiguration(
      provisioning::ReplyPath path = provisioning::ReplyPath::SignInWindow);

  // The last exchange (request text, reply header, reply text), as the
  // windows keep it; empty texts after a failure.
  const RequestExchange& lastExchange() const { return m_lastExchange; }

 private:
  QString m_serviceUrl;
  QString m_operatorCode;
  NetworkFacts& m_network;
  MessageBoxService& m_messages;
  Request m_request;
  RequestExchange m_lastExchange;
};
