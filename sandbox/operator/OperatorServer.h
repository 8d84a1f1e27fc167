#pragma once

#include <memory>
#include <string>

#include "Billing.h"
#include "HttpListener.h"
#include "OperatorDatabase.h"
#include "ProvisioningService.h"
#include "WebService.h"

struct OperatorSettings {
  std::string databasePath;  // shared with Kamailio
  std::string friendsDatabasePath;
  int provisioningPort = 0;  // 0: any free port
  int webPort = 0;
  int sipPort = 5060;
  int sipTlsPort = 0;  // Kamailio's TLS listener; 0: none
  std::string operatorCode;
  std::string balanceCode;
  bool vpn = false;  // SIP over TLS (to sipTlsPort) and SRTP
  Tariff tariff;
};

// The operator service on 127.0.0.1: the provisioning service and the web
// service, each on its own port and its own thread. The constructor opens
// the database and binds both ports (throws std::runtime_error when it
// cannot); the destructor stops both.
class OperatorServer {
 public:
  // Larger request bodies are refused: the softphone sends a few hundred
  // bytes at most.
  static constexpr size_t kMaxBodyBytes = 4096;

  explicit OperatorServer(const OperatorSettings& settings);
  ~OperatorServer();
  OperatorServer(const OperatorServer&) = delete;
  OperatorServer& operator=(const OperatorServer&) = delete;

  int provisioningPort() const { return m_provisioningListener->port(); }
  int webPort() const { return m_webListener->port(); }

 private:
  ServiceReply routeProvisioning(const HttpRequest& request);
  ServiceReply routeWeb(const HttpRequest& request);

  OperatorDatabase m_database;
  std::unique_ptr<WebService> m_web;
  std::unique_ptr<ProvisioningService> m_provisioning;
  // Last, so they stop before the services they call go away.
  std::unique_ptr<HttpListener> m_webListener;
  std::unique_ptr<HttpListener> m_provisioningListener;
};
