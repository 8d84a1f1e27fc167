/*
 * Gathers the CA certificates a TLS server must chain to and reports why TLS handshakes fail.
 * trustedRoots appends the PEM text of the system bundle and then the optional deployment file
 * into one string, recording a problem for each file it cannot use instead of stopping.
 * watchTlsHandshakes must run before a failure can be caught: it hooks liblinphone's log service
 * so that belle-sip's handshake errors land in one shared string, which takeTlsHandshakeError
 * hands over and clears.
 */
#include "SipTls.h"

#include <bctoolbox/logging.h>
#include <linphone/logging.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <utility>

#include "Deployment.h"

namespace kestrovia {

namespace {

// The PEM certificates in `path`; an error text instead when there are none.
bool readCertificates(const std::string& path, std::string* pem, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = path + ": cannot be read";
    return false;
  }
  std::ostringstream text;
  text << in.rdbuf();
  if (text.str().find("-----BEGIN CERTIFICATE-----") == std::string::npos) {
    *error = path + ": holds no PEM certificate";
    return false;
  }
  *pem += text.str();
  // Ends the appended text with a newline so the next file's BEGIN line starts its own line; pem
  // is never empty here because the marker was found.
  if (pem->back() != '\n') *pem += '\n';
  return true;
}

std::string g_handshakeError;  // the engine has one thread

void onLogMessage(LinphoneLoggingService*, const char* domain, LinphoneLogLevel level,
                  const char* message) {
  static constexpr const char* kHandshakeFailed = "SSL handshake failed : ";
  if (level != LinphoneLogLevelError || std::strcmp(domain, "belle-sip") != 0) return;
  // Keeps only the text after the marker; a later failure replaces one not yet taken.
  if (const char* at = std::strstr(message, kHandshakeFailed))
    g_handshakeError = at + std::strlen(kHandshakeFailed);
}

}  // namespace

void watchTlsHandshakes() {
  static bool watching = false;
  if (watching) return;
  watching = true;
  LinphoneLoggingService* service = linphone_logging_service_get();
  LinphoneLoggingServiceCbs* cbs =
      linphone_factory_create_logging_service_cbs(linphone_factory_get());
  linphone_logging_service_cbs_set_log_message_written(cbs, &onLogMessage);
  linphone_logging_service_add_callbacks(service, cbs);
  linphone_logging_service_cbs_unref(cbs);
  const int mask = BCTBX_LOG_ERROR | BCTBX_LOG_FATAL;
  // Adds error and fatal to belle-sip's mask while keeping the levels it already had, so those
  // messages still reach onLogMessage.
  bctbx_set_log_level_mask("belle-sip", mask | bctbx_get_log_level_mask("belle-sip"));
}

std::string takeTlsHandshakeError() { return std::exchange(g_handshakeError, {}); }

std::string deploymentCaFile() {
  if (const char* file = std::getenv("KESTROVIA_SIP_CA_FILE")) return file;
  return deployment::kSipCaFile;
}

TrustedRoots trustedRoots(const std::string& caFile) {
  TrustedRoots roots;
  std::string error;
  // A missing system bundle is recorded but does not stop caFile from being read; error is
  // overwritten on each failure.
  if (!readCertificates(kSystemCaBundle, &roots.pem, &error)) roots.problems.push_back(error);
  if (!caFile.empty() && !readCertificates(caFile, &roots.pem, &error))
    roots.problems.push_back(error);
  return roots;
}

void useTls(LinphoneAddress* address) {
  linphone_address_set_transport(address, LinphoneTransportTls);
  // A port of zero or less counts as unset: sip:alice@host gets 5061, host:5080 keeps 5080.
  if (linphone_address_get_port(address) <= 0) linphone_address_set_port(address, kDefaultTlsPort);
}

}  // namespace kestrovia
