// kestrovia-demo-peer: the sandbox's always-answering number.
//
//   kestrovia-demo-peer --library build/bin/Kestrovia.so --sip-port N
//                       [--user 2000] [--password demo2000] [--echo-seconds 3]
//                       [--call NUMBER] [--tls-port N]
//
// Answers every call with an echo test: it records the caller for
// --echo-seconds, plays that back, and again (0: no echo, a tone instead).
// Prints "registered" once the SIP server accepted it; runs until SIGINT or
// SIGTERM, then shuts the engine down. With --call it instead calls NUMBER,
// hangs up two seconds after the answer and ends: 0 when the call connected
// and ended, 1 otherwise. With --tls-port it signs in as the softphone does
// with encryption provisioned: SIP over TLS to that port (trusting
// $KESTROVIA_SIP_CA_FILE), and SRTP.

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <stdexcept>
#include <string>

#include "DemoPeer.h"

namespace {

struct Options {
  std::string libraryPath;
  DemoPeer::Account account{"", "2000", "demo2000"};
  std::string callee;
  int echoSeconds = 3;
};

constexpr int kRegistrationTimeoutMs = 10000;
constexpr int kCheckCallMs = 2000;

Options parseArguments(int argc, char** argv) {
  Options options;
  int sipPort = 0, tlsPort = 0;
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string option = argv[i];
    std::string value = argv[i + 1];
    if (option == "--library") {
      options.libraryPath = value;
    } else if (option == "--sip-port") {
      sipPort = std::stoi(value);
    } else if (option == "--tls-port") {
      tlsPort = std::stoi(value);
    } else if (option == "--user") {
      options.account.userName = value;
    } else if (option == "--password") {
      options.account.password = value;
    } else if (option == "--call") {
      options.callee = value;
    } else if (option == "--echo-seconds") {
      options.echoSeconds = std::stoi(value);
    } else {
      throw std::invalid_argument("unknown option " + option);
    }
  }
  if (options.libraryPath.empty() || sipPort <= 0) {
    throw std::invalid_argument("--library and --sip-port are required");
  }
  options.account.secure = tlsPort > 0;
  options.account.sipAddress = "127.0.0.1:" + std::to_string(tlsPort > 0 ? tlsPort : sipPort);
  return options;
}

// Blocked before the engine starts its threads, so they inherit the mask and
// only the main loop sees the signals.
sigset_t blockStopSignals() {
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  return signals;
}

bool stopRequested(const sigset_t& signals) {
  timespec noWait{0, 0};
  return sigtimedwait(&signals, nullptr, &noWait) > 0;
}

// One call to the callee through the registrar, for a check of the sandbox.
bool placeCheckCall(DemoPeer& peer, int accountId, const Options& options) {
  if (!peer.awaitRegistration(kRegistrationTimeoutMs)) {
    std::fprintf(stderr, "kestrovia-demo-peer: %s did not register\n",
                 options.account.userName.c_str());
    return false;
  }
  std::string uri = "sip:" + options.callee + "@" + options.account.sipAddress;
  bool done = peer.callAndHangUp(accountId, uri, kCheckCallMs);
  std::printf("demo-peer: call to %s %s\n", uri.c_str(), done ? "answered and ended" : "failed");
  return done;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    Options options = parseArguments(argc, argv);
    // Headless: the sound card stays with the user's softphone.
    setenv("KESTROVIA_ENGINE_FILE_AUDIO", "1", 1);
    setenv("KESTROVIA_ENGINE_ECHO_SECONDS", std::to_string(options.echoSeconds).c_str(), 1);
    sigset_t stopSignals = blockStopSignals();
    DemoPeer peer(options.libraryPath);
    int accountId = peer.start(options.account);
    if (!options.callee.empty()) {
      bool done = placeCheckCall(peer, accountId, options);
      peer.shutdown();
      return done ? 0 : 1;
    }
    while (!stopRequested(stopSignals)) peer.answerIncoming(100);
    peer.shutdown();
    return 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "kestrovia-demo-peer: %s\n", error.what());
    return 1;
  }
}
