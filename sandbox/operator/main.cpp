// kestrovia-operator: the sandbox's provisioning and web services.
//
//   kestrovia-operator --database FILE --friends FILE [--provisioning-port N]
//                      [--web-port N] [--sip-port N] [--sip-tls-port N]
//                      [--vpn on|off]
//
// The database file is the one Kamailio reads accounts from and writes call
// rows into; the friends file is the operator's own.
// Ports default to those of the build's operator addresses; 0 picks a free
// port. With --vpn on the configuration reply switches encryption on and
// names the SIP server's TLS listener (--sip-tls-port). Prints the demo
// accounts, then "ready" with the ports once both listen; runs until SIGINT
// or SIGTERM.

#include <csignal>
#include <cstdio>
#include <stdexcept>
#include <string>

#include "DemoSubscribers.h"
#include "Deployment.h"
#include "OperatorServer.h"

namespace {

int portOf(const std::string& url) { return std::stoi(url.substr(url.rfind(':') + 1)); }

OperatorSettings defaultSettings() {
  OperatorSettings settings;
  settings.provisioningPort = portOf(deployment::kProvisioningUrl);
  settings.webPort = portOf(deployment::kWebServiceUrl);
  settings.operatorCode = deployment::kOperatorCode;
  settings.balanceCode = deployment::kBalanceCode;
  return settings;
}

OperatorSettings parseArguments(int argc, char** argv) {
  OperatorSettings settings = defaultSettings();
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string option = argv[i];
    std::string value = argv[i + 1];
    if (option == "--database") {
      settings.databasePath = value;
    } else if (option == "--friends") {
      settings.friendsDatabasePath = value;
    } else if (option == "--provisioning-port") {
      settings.provisioningPort = std::stoi(value);
    } else if (option == "--web-port") {
      settings.webPort = std::stoi(value);
    } else if (option == "--sip-port") {
      settings.sipPort = std::stoi(value);
    } else if (option == "--sip-tls-port") {
      settings.sipTlsPort = std::stoi(value);
    } else if (option == "--vpn") {
      settings.vpn = value == "on";
    } else {
      throw std::invalid_argument("unknown option " + option);
    }
  }
  if (argc % 2 == 0) throw std::invalid_argument(std::string("no value for ") + argv[argc - 1]);
  if (settings.databasePath.empty() || settings.friendsDatabasePath.empty()) {
    throw std::invalid_argument("--database and --friends are required");
  }
  return settings;
}

// The listening threads inherit this mask, so the signals reach sigwait.
sigset_t blockStopSignals() {
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  return signals;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    OperatorSettings settings = parseArguments(argc, argv);
    sigset_t stopSignals = blockStopSignals();
    OperatorServer server(settings);
    for (const auto& demo : kDemoSubscribers) {
      std::printf("operator: demo account %s password %s\n", demo.userName, demo.password);
    }
    std::printf("operator: ready, provisioning on 127.0.0.1:%d, web service on 127.0.0.1:%d\n",
                server.provisioningPort(), server.webPort());
    std::fflush(stdout);
    int signal = 0;
    sigwait(&stopSignals, &signal);
    return 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "kestrovia-operator: %s\n", error.what());
    return 1;
  }
}
