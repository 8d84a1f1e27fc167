#include "DemoPeer.h"

#include <dlfcn.h>

#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <thread>

namespace {

// Loopback calls connect and end within milliseconds; these bound a stuck one.
constexpr int kConnectTimeoutMs = 15000;
constexpr int kEndTimeoutMs = 10000;

}  // namespace

std::mutex DemoPeer::s_mutex;
std::condition_variable DemoPeer::s_incoming;
std::deque<int> DemoPeer::s_pendingCalls;
std::condition_variable DemoPeer::s_changed;
int DemoPeer::s_registrationStatus = 0;
int DemoPeer::s_callState = 0;

DemoPeer::DemoPeer(const std::string& libraryPath) {
  m_library = dlopen(libraryPath.c_str(), RTLD_NOW);
  if (!m_library) throw std::runtime_error(std::string("cannot load engine: ") + dlerror());
  m_init = lookup<dll_init_fn>("dll_init");
  m_registerAccount = lookup<dll_registerAccount_fn>("dll_registerAccount");
  m_answerCall = lookup<dll_answerCall_fn>("dll_answerCall");
  m_makeCall = lookup<dll_makeCall_fn>("dll_makeCall");
  m_releaseCall = lookup<dll_releaseCall_fn>("dll_releaseCall");
  m_shutdown = lookup<dll_shutdown_fn>("dll_shutdown");
}

template <typename Function>
Function DemoPeer::lookup(const char* name) {
  auto function = reinterpret_cast<Function>(dlsym(m_library, name));
  if (!function) throw std::runtime_error(std::string("engine has no ") + name);
  return function;
}

// The same order and values as the softphone's own start-up with a sandbox
// configuration: encryption off and no proxy, or (secure) vpn on with the
// old key and the SIP server as proxy.
int DemoPeer::start(const Account& account) {
  lookup<onRegStateCallback_fn>("onRegStateCallback")(&DemoPeer::onRegistration);
  m_init(4, 0);
  auto sipEncryption =
      lookup<dll_setSIPEncryptionConfiguration2_fn>("dll_setSIPEncryptionConfiguration2");
  auto rtpEncryption =
      lookup<dll_setRTPEncryptionConfiguration_fn>("dll_setRTPEncryptionConfiguration");
  rtpEncryption(0, 0, 0, 0, 0, 0, 0);
  sipEncryption(account.secure ? 1 : 0, account.secure ? "sandbox" : "");
  if (account.secure)
    lookup<dll_setRTPEncryptionConfiguration2_fn>("dll_setRTPEncryptionConfiguration2")(1,
                                                                                        "sandbox");
  std::string uri = "sip:" + account.userName + "@" + account.sipAddress;
  std::string proxy = "sip:" + account.sipAddress;
  int accountId = m_registerAccount(uri.c_str(), uri.c_str(), "*", account.userName.c_str(),
                                    account.password.c_str(),
                                    account.secure ? proxy.c_str() : nullptr, 1, 300, 0, 30);
  lookup<onCallStateCallback_fn>("onCallStateCallback")(&DemoPeer::onCallState);
  lookup<onCallIncoming_fn>("onCallIncoming")(&DemoPeer::onIncoming);
  lookup<onDtmfDigitCallback_fn>("onDtmfDigitCallback")(&DemoPeer::onDtmf);
  lookup<onCallHoldConfirmCallback_fn>("onCallHoldConfirmCallback")(&DemoPeer::onHoldConfirm);
  return accountId;
}

void DemoPeer::answerIncoming(int timeoutMs) {
  std::deque<int> calls;
  {
    std::unique_lock lock(s_mutex);
    s_incoming.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                        [] { return !s_pendingCalls.empty(); });
    calls.swap(s_pendingCalls);
  }
  for (int callId : calls) {
    std::printf("demo-peer: answering call %d\n", callId);
    std::fflush(stdout);
    m_answerCall(callId, 200);
  }
}

bool DemoPeer::awaitValue(const int& value, int expected, int timeoutMs) {
  std::unique_lock lock(s_mutex);
  return s_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                            [&] { return value == expected; });
}

bool DemoPeer::awaitRegistration(int timeoutMs) {
  return awaitValue(s_registrationStatus, 200, timeoutMs);
}

bool DemoPeer::callAndHangUp(int accountId, const std::string& destinationUri, int connectedMs) {
  int callId = m_makeCall(accountId, destinationUri.c_str());
  if (callId < 0 || !awaitValue(s_callState, KESTROVIA_CALL_CONNECTED, kConnectTimeoutMs))
    return false;
  std::this_thread::sleep_for(std::chrono::milliseconds(connectedMs));
  m_releaseCall(callId);
  return awaitValue(s_callState, KESTROVIA_CALL_DISCONNECTED, kEndTimeoutMs);
}

void DemoPeer::shutdown() { m_shutdown(); }

int DemoPeer::onRegistration(int accountId, int sipStatus) {
  std::printf("demo-peer: account %d registration %d%s\n", accountId, sipStatus,
              sipStatus == 200 ? " registered" : "");
  std::fflush(stdout);
  {
    std::lock_guard lock(s_mutex);
    s_registrationStatus = sipStatus;
  }
  s_changed.notify_all();
  return 1;
}

int DemoPeer::onCallState(int callId, int callState) {
  std::printf("demo-peer: call %d state %d\n", callId, callState);
  std::fflush(stdout);
  {
    std::lock_guard lock(s_mutex);
    s_callState = callState;
  }
  s_changed.notify_all();
  return 1;
}

int DemoPeer::onIncoming(int callId, const char* remoteUri) {
  std::printf("demo-peer: call %d from %s\n", callId, remoteUri ? remoteUri : "");
  std::fflush(stdout);
  {
    std::lock_guard lock(s_mutex);
    s_pendingCalls.push_back(callId);
  }
  s_incoming.notify_one();
  return 1;
}

int DemoPeer::onDtmf(int, int) { return 1; }
int DemoPeer::onHoldConfirm(int) { return 1; }
