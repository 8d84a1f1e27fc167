#pragma once

#include <string>
#include <string_view>

#include "Billing.h"
#include "OperatorDatabase.h"
#include "ServiceReply.h"

struct ProvisioningSettings {
  std::string sipAddress;      // "127.0.0.1:15060": registrar and proxy (TLS with vpn on)
  std::string callRecordsUrl;  // holds "u1s1er" where the user name goes
  std::string operatorCode;    // request code of the configuration request
  std::string balanceCode;     // request code of the balance query
  bool vpn = false;
};

// The provisioning service: one POST path that answers the configuration
// request and the balance query, told apart by their request code. Replies
// are plain here; the HTTP layer scrambles them.
class ProvisioningService {
 public:
  ProvisioningService(OperatorDatabase& database, ProvisioningSettings settings, Tariff tariff);

  ServiceReply answer(std::string_view body);

 private:
  ServiceReply configuration() const;
  ServiceReply balance(const std::string& userName, const std::string& password);

  OperatorDatabase& m_database;
  ProvisioningSettings m_settings;
  Tariff m_tariff;
};
