#pragma once

// SIP over TLS: the CA certificates a server's certificate must chain to,
// and the addresses of an account that signals over TLS.

#include <linphone/core.h>

#include <string>
#include <vector>

namespace kestrovia {

inline constexpr int kDefaultTlsPort = 5061;
inline constexpr const char* kSystemCaBundle = "/etc/ssl/certs/ca-certificates.crt";

// The CA file the deployment names: $KESTROVIA_SIP_CA_FILE when set (tests,
// the sandbox), else the build's KESTROVIA_SIP_CA_FILE; empty for none.
std::string deploymentCaFile();

struct TrustedRoots {
  std::string pem;                    // every trusted CA certificate, PEM
  std::vector<std::string> problems;  // files that could not be used, and why
};

// The system's CA bundle followed by `caFile` (skipped when empty).
TrustedRoots trustedRoots(const std::string& caFile);

// liblinphone says why a TLS connection failed only in belle-sip's error
// log: watch it (once per process) for failed handshakes.
void watchTlsHandshakes();
// The last failed handshake's reason since the previous call; "" for none.
std::string takeTlsHandshakeError();

// Sends what goes to `address` over TLS (transport=tls; port 5061 unless it
// names one).
void useTls(LinphoneAddress* address);

}  // namespace kestrovia
