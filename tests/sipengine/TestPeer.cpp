// kestrovia-testpeer: a headless softphone on Kestrovia.so for tests.
// Registers one account, answers every incoming call
// from its incoming-call callback (unless --no-answer), prints every callback
// as one line on standard output and takes commands on standard input:
//   call <uri> | release <call> | hold <call> | retrieve <call> |
//   dtmf <call> <digits> | xfer <call> <uri> | record <call> <path> |
//   stoprecord | quit
//
// kestrovia-testpeer --registrar HOST:PORT --user U --password P
//     [--data DIR] [--library PATH] [--no-answer] [--srtp] [--sprt N]
//     [--codec ID=PRIORITY]... [--play WAV]   (WAV: what it sends instead of
//     the engine's tone)

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "kestrovia/engine_api.h"

namespace {

std::mutex g_out;
bool g_answer = true;
dll_answerCall_fn g_answerCall = nullptr;

void emit(const std::string& line) {
  std::lock_guard lock(g_out);
  std::fprintf(stdout, "%s\n", line.c_str());
  std::fflush(stdout);
}

int onReg(int account, int status) {
  emit("reg " + std::to_string(account) + " " + std::to_string(status));
  return 1;
}
int onState(int call, int state) {
  emit("state " + std::to_string(call) + " " + std::to_string(state));
  return 1;
}
int onIncoming(int call, const char* uri) {
  emit("incoming " + std::to_string(call) + " " + (uri ? uri : ""));
  if (g_answer) g_answerCall(call, 200);  // auto-answer, from the callback itself
  return 1;
}
int onDtmf(int call, int digit) {
  emit("dtmf " + std::to_string(call) + " " + std::to_string(digit));
  return 1;
}
int onHold(int value) {
  emit("hold " + std::to_string(value));
  return 1;
}

template <typename F>
F symbol(void* handle, const char* name) {
  auto f = reinterpret_cast<F>(::dlsym(handle, name));
  if (!f) {
    std::fprintf(stderr, "kestrovia-testpeer: %s missing\n", name);
    std::exit(2);
  }
  return f;
}

// The pointer type and the symbol are one name from the list of entry points.
#define ENTRY_POINT(handle, name) symbol<name##_fn>(handle, #name)

}  // namespace

int main(int argc, char** argv) {
  std::string registrar, user, password, library = KESTROVIA_LIBRARY_FILE;
  bool srtp = false;
  int sprt = 0;
  std::vector<std::pair<std::string, int>> codecs;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
    if (a == "--registrar")
      registrar = value();
    else if (a == "--user")
      user = value();
    else if (a == "--password")
      password = value();
    else if (a == "--library")
      library = value();
    else if (a == "--data")
      ::setenv("XDG_DATA_HOME", value().c_str(), 1);
    else if (a == "--no-answer")
      g_answer = false;
    else if (a == "--play")
      ::setenv("KESTROVIA_ENGINE_PLAY_FILE", value().c_str(), 1);
    else if (a == "--srtp")
      srtp = true;
    else if (a == "--sprt")
      sprt = std::atoi(value().c_str());
    else if (a == "--codec") {
      const std::string c = value();
      const auto eq = c.find('=');
      if (eq != std::string::npos)
        codecs.emplace_back(c.substr(0, eq), std::atoi(c.c_str() + eq + 1));
    }
  }
  if (registrar.empty() || user.empty()) {
    std::fprintf(stderr, "usage: kestrovia-testpeer --registrar HOST:PORT --user U --password P\n");
    return 2;
  }
  void* handle = ::dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    std::fprintf(stderr, "kestrovia-testpeer: %s\n", ::dlerror());
    return 2;
  }
  ENTRY_POINT(handle, onRegStateCallback)(&onReg);
  ENTRY_POINT(handle, onCallStateCallback)(&onState);
  ENTRY_POINT(handle, onCallIncoming)(&onIncoming);
  ENTRY_POINT(handle, onDtmfDigitCallback)(&onDtmf);
  ENTRY_POINT(handle, onCallHoldConfirmCallback)(&onHold);
  g_answerCall = ENTRY_POINT(handle, dll_answerCall);
  auto makeCall = ENTRY_POINT(handle, dll_makeCall);
  auto release = ENTRY_POINT(handle, dll_releaseCall);
  auto hold = ENTRY_POINT(handle, dll_holdCall);
  auto retrieve = ENTRY_POINT(handle, dll_retrieveCall);
  auto dtmf = ENTRY_POINT(handle, dll_dialDtmf);
  auto xfer = ENTRY_POINT(handle, dll_xferCall);
  auto shutdown = ENTRY_POINT(handle, dll_shutdown);
  auto record = ENTRY_POINT(handle, dll_callRecording_start);
  auto stopRecord = ENTRY_POINT(handle, dll_callRecording_stop);

  ENTRY_POINT(handle, dll_init)(20, sprt);
  ENTRY_POINT(handle, dll_setRTPEncryptionConfiguration2)(srtp ? 1 : 0, "");
  const std::string uri = "sip:" + user + "@" + registrar;
  const int account = ENTRY_POINT(handle, dll_registerAccount)(
      uri.c_str(), uri.c_str(), "*", user.c_str(), password.c_str(), nullptr, 1, 600, 3, 0);
  auto setCodec = ENTRY_POINT(handle, dll_setCodecPriority);
  for (const auto& [id, priority] : codecs) setCodec(id.c_str(), priority);
  emit("account " + std::to_string(account));

  std::string line;
  while (std::getline(std::cin, line)) {
    std::istringstream in(line);
    std::string verb, target;
    int call = -1;
    in >> verb;
    if (verb == "quit") break;
    if (verb == "stoprecord") {
      stopRecord();
      continue;
    }
    if (verb == "call") {
      in >> target;
      emit("called " + std::to_string(makeCall(account, target.c_str())));
      continue;
    }
    in >> call >> target;
    if (verb == "release")
      release(call);
    else if (verb == "hold")
      hold(call);
    else if (verb == "retrieve")
      retrieve(call);
    else if (verb == "xfer")
      xfer(call, target.c_str());
    else if (verb == "record")
      record(call, target.c_str());
    else if (verb == "dtmf")
      for (char c : target) {
        const char digit[2] = {c, 0};
        dtmf(call, digit, 1);
        ::usleep(150 * 1000);
      }
  }
  shutdown();
  return 0;
}
