/*
 * Builds the operator service from its settings: the database first, then the web service and its
 * listener, then the provisioning service and its listener, whose reply bodies are scrambled on
 * the way out. Each listener calls back into one of the two routing methods, which accept a single
 * HTTP method and dispatch on the path.
 */
#include "OperatorServer.h"

#include "Scrambler.h"

namespace {

// With no "?" the whole target is the path.
std::string pathOf(const std::string& target) { return target.substr(0, target.find('?')); }

std::string queryOf(const std::string& target) {
  size_t mark = target.find('?');
  // Empty when the target has no "?".
  return mark == std::string::npos ? std::string() : target.substr(mark + 1);
}

}  // namespace

OperatorServer::OperatorServer(const OperatorSettings& settings)
    : m_database(settings.databasePath, settings.friendsDatabasePath),
      m_web(std::make_unique<WebService>(m_database, settings.tariff)) {
  // The web listener is built before the provisioning settings because its port, chosen by the
  // system when webPort is 0, goes into the call-records URL.
  m_webListener = std::make_unique<HttpListener>(
      settings.webPort, kMaxBodyBytes,
      [this](const HttpRequest& request) { return routeWeb(request); });
  // With encryption on, the softphone signals over TLS to the address it is
  // given: the TLS listener's.
  const bool tls = settings.vpn && settings.sipTlsPort > 0;
  ProvisioningSettings provisioning{
      "127.0.0.1:" + std::to_string(tls ? settings.sipTlsPort : settings.sipPort),
      "http://127.0.0.1:" + std::to_string(webPort()) + "/callRecords.jsp?subscriberId=u1s1er",
      settings.operatorCode, settings.balanceCode, settings.vpn};
  m_provisioning = std::make_unique<ProvisioningService>(m_database, provisioning, settings.tariff);
  // Every reply body is scrambled, refusals included: the softphone
  // unscrambles whatever comes back from its POST.
  m_provisioningListener = std::make_unique<HttpListener>(
      settings.provisioningPort, kMaxBodyBytes,
      [this](const HttpRequest& request) { return routeProvisioning(request); },
      [](ServiceReply& reply) { scramble(reply.body); });
}

OperatorServer::~OperatorServer() = default;

ServiceReply OperatorServer::routeProvisioning(const HttpRequest& request) {
  if (request.method != "POST") return errorReply(405, "POST only");
  // Any query part is ignored; only the body reaches the service.
  if (pathOf(request.target) != "/") return errorReply(404, "unknown path");
  return m_provisioning->answer(request.body);
}

ServiceReply OperatorServer::routeWeb(const HttpRequest& request) {
  if (request.method != "GET") return errorReply(405, "GET only");
  std::string path = pathOf(request.target);
  std::string query = queryOf(request.target);
  // Only the two pages that read subscriber data are handed the query.
  if (path == "/softphoneRequest.jsp") return m_web->softphoneRequest(query);
  if (path == "/callRecords.jsp") return m_web->callRecordsPage(query);
  if (path == "/NewUserSignUp.jsp") return WebService::signUpPage();
  if (path == "/") return WebService::homePage();
  return errorReply(404, "unknown path");
}
