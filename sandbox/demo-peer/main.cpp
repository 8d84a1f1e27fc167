// kestrovia-demo-peer: the sandbox's always-answering number.
//
//   kestrovia-demo-peer --library build/bin/Kestrovia.so --sip-port N
//                       [--user 2000] [--password demo2000]
//
// Prints "registered" once the SIP server accepted it; runs until SIGINT or
// SIGTERM, then shuts the engine down.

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
};

Options parseArguments(int argc, char** argv) {
  Options options;
  int sipPort = 0;
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string option = argv[i];
    std::string value = argv[i + 1];
    if (option == "--library") {
      options.libraryPath = value;
    } else if (option == "--sip-port") {
      sipPort = std::stoi(value);
    } else if (option == "--user") {
      options.account.userName = value;
    } else if (option == "--password") {
      options.account.password = value;
    } else {
      throw std::invalid_argument("unknown option " + option);
    }
  }
  if (options.libraryPath.empty() || sipPort <= 0) {
    throw std::invalid_argument("--library and --sip-port are required");
  }
  options.account.sipAddress = "127.0.0.1:" + std::to_string(sipPort);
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

}  // namespace

int main(int argc, char** argv) {
  try {
    Options options = parseArguments(argc, argv);
    // Headless: the sound card stays with the user's softphone.
    setenv("KESTROVIA_ENGINE_FILE_AUDIO", "1", 1);
    sigset_t stopSignals = blockStopSignals();
    DemoPeer peer(options.libraryPath);
    peer.start(options.account);
    while (!stopRequested(stopSignals)) peer.answerIncoming(100);
    peer.shutdown();
    return 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "kestrovia-demo-peer: %s\n", error.what());
    return 1;
  }
}
