/*
 * Loads the engine library with dlopen, turns its entry points into function pointers, and drives
 * it from the caller's thread. The engine's callbacks write into static fields under one mutex.
 * The waiting methods block on condition variables until those fields reach an expected value or
 * time runs out. The constructor must succeed before start, and start must run before any wait,
 * answer or call.
 */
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

// The pointer type and the symbol are one name from the list of entry points.
#define ENTRY_POINT(name) lookup<name##_fn>(#name)

}  // namespace

// s_mutex guards the pending-call queue and both status fields. s_incoming wakes the waiter for
// new calls, and s_changed wakes the waiters for status changes.
std::mutex DemoPeer::s_mutex;
std::condition_variable DemoPeer::s_incoming;
std::deque<int> DemoPeer::s_pendingCalls;
std::condition_variable DemoPeer::s_changed;
// Both start at 0, so a wait for 200 or for a call state stays pending until a callback reports
// that value.
int DemoPeer::s_registrationStatus = 0;
int DemoPeer::s_callState = 0;

// RTLD_NOW resolves every symbol at load, so a missing dependency fails here and not at a later
// call. Each ENTRY_POINT throws when its symbol is absent, so a constructed peer holds all six
// pointers.
DemoPeer::DemoPeer(const std::string& libraryPath) {
  m_library = dlopen(libraryPath.c_str(), RTLD_NOW);
  if (!m_library) throw std::runtime_error(std::string("cannot load engine: ") + dlerror());
  m_init = ENTRY_POINT(dll_init);
  m_registerAccount = ENTRY_POINT(dll_registerAccount);
  m_answerCall = ENTRY_POINT(dll_answerCall);
  m_makeCall = ENTRY_POINT(dll_makeCall);
  m_releaseCall = ENTRY_POINT(dll_releaseCall);
  m_shutdown = ENTRY_POINT(dll_shutdown);
}

template <typename Function>
Function DemoPeer::lookup(const char* name) {
  // dlsym returns an untyped pointer or null; the cast gives it the entry point's own signature.
  auto function = reinterpret_cast<Function>(dlsym(m_library, name));
  if (!function) throw std::runtime_error(std::string("engine has no ") + name);
  return function;
}

// The same order and values as the softphone's own start-up with a sandbox
// configuration: encryption off and no proxy, or (secure) vpn on with the
// old key and the SIP server as proxy.
int DemoPeer::start(const Account& account) {
  // The registration callback is installed before the account is registered, so the first status
  // report reaches onRegistration.
  ENTRY_POINT(onRegStateCallback)(&DemoPeer::onRegistration);
  m_init(4, 0);
  auto sipEncryption = ENTRY_POINT(dll_setSIPEncryptionConfiguration2);
  auto rtpEncryption = ENTRY_POINT(dll_setRTPEncryptionConfiguration);
  // RTP encryption is first cleared with all zeros; only the secure case then sets it again with a
  // key.
  rtpEncryption(0, 0, 0, 0, 0, 0, 0);
  sipEncryption(account.secure ? 1 : 0, account.secure ? "sandbox" : "");
  if (account.secure) ENTRY_POINT(dll_setRTPEncryptionConfiguration2)(1, "sandbox");
  std::string uri = "sip:" + account.userName + "@" + account.sipAddress;
  std::string proxy = "sip:" + account.sipAddress;
  // The proxy is passed only in the secure case; otherwise it is null.
  int accountId = m_registerAccount(uri.c_str(), uri.c_str(), "*", account.userName.c_str(),
                                    account.password.c_str(),
                                    account.secure ? proxy.c_str() : nullptr, 1, 300, 0, 30);
  ENTRY_POINT(onCallStateCallback)(&DemoPeer::onCallState);
  ENTRY_POINT(onCallIncoming)(&DemoPeer::onIncoming);
  ENTRY_POINT(onDtmfDigitCallback)(&DemoPeer::onDtmf);
  ENTRY_POINT(onCallHoldConfirmCallback)(&DemoPeer::onHoldConfirm);
  return accountId;
}

// Whether it was woken or timed out, the whole queue is swapped out under the lock, and the calls
// are answered after the lock is released, so no engine call runs while s_mutex is held. With two
// queued ids, both are answered in arrival order, and calls arriving later wait for the next
// round.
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

// value is a reference to a static field, so the predicate rereads it on each wake-up. A value
// already reached returns true at once, and a timeout returns false.
bool DemoPeer::awaitValue(const int& value, int expected, int timeoutMs) {
  std::unique_lock lock(s_mutex);
  return s_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                            [&] { return value == expected; });
}

bool DemoPeer::awaitRegistration(int timeoutMs) {
  return awaitValue(s_registrationStatus, 200, timeoutMs);
}

bool DemoPeer::callAndHangUp(int accountId, const std::string& destinationUri, int connectedMs) {
  // A negative call id means the call was not placed. s_callState holds the latest state of any
  // call.
  int callId = m_makeCall(accountId, destinationUri.c_str());
  if (callId < 0 || !awaitValue(s_callState, KESTROVIA_CALL_CONNECTED, kConnectTimeoutMs))
    return false;
  std::this_thread::sleep_for(std::chrono::milliseconds(connectedMs));
  m_releaseCall(callId);
  return awaitValue(s_callState, KESTROVIA_CALL_DISCONNECTED, kEndTimeoutMs);
}

void DemoPeer::shutdown() { m_shutdown(); }

// This and the other callbacks run on engine threads. They store the value under the lock and
// notify after releasing it.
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
  // A null remote URI prints as empty. notify_one is used because only answerIncoming waits on
  // s_incoming.
  std::printf("demo-peer: call %d from %s\n", callId, remoteUri ? remoteUri : "");
  std::fflush(stdout);
  {
    std::lock_guard lock(s_mutex);
    s_pendingCalls.push_back(callId);
  }
  s_incoming.notify_one();
  return 1;
}

// DTMF digits and hold confirmations are accepted and ignored.
int DemoPeer::onDtmf(int, int) { return 1; }
int DemoPeer::onHoldConfirm(int) { return 1; }
