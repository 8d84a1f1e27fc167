#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>

#include "kestrovia/engine_api.h"

// A headless subscriber on our own engine library: it registers and answers
// every incoming call with 200, or places one call for a check of the
// sandbox. The engine calls back on its own threads;
// incoming call ids are queued here and answered on the caller's thread, so
// no engine call is made from inside an engine callback.
class DemoPeer {
 public:
  struct Account {
    std::string sipAddress;  // "127.0.0.1:15060"
    std::string userName;
    std::string password;
    bool secure = false;  // SIP over TLS to sipAddress, and SRTP
  };

  // Loads the library (never unloaded: its threads may still call back) and
  // finds every entry point. Throws std::runtime_error naming what failed.
  explicit DemoPeer(const std::string& libraryPath);

  // Sets up the engine, registers the account and returns the account id.
  int start(const Account& account);
  // Answers the calls that came in, waiting up to `timeoutMs` for one.
  void answerIncoming(int timeoutMs);
  // Waits up to `timeoutMs` for the registration to be accepted.
  bool awaitRegistration(int timeoutMs);
  // Calls `destinationUri`, hangs up `connectedMs` after it connects and
  // waits for the end. False when it does not connect or end in time.
  bool callAndHangUp(int accountId, const std::string& destinationUri, int connectedMs);
  void shutdown();

 private:
  static int onRegistration(int accountId, int sipStatus);
  static int onCallState(int callId, int callState);
  static int onIncoming(int callId, const char* remoteUri);
  static int onDtmf(int callId, int digit);
  static int onHoldConfirm(int value);
  static bool awaitValue(const int& value, int expected, int timeoutMs);

  template <typename Function>
  Function lookup(const char* name);

  void* m_library = nullptr;
  dll_init_fn m_init = nullptr;
  dll_registerAccount_fn m_registerAccount = nullptr;
  dll_answerCall_fn m_answerCall = nullptr;
  dll_makeCall_fn m_makeCall = nullptr;
  dll_releaseCall_fn m_releaseCall = nullptr;
  dll_shutdown_fn m_shutdown = nullptr;

  // One peer per process: the engine's callbacks carry no context.
  static std::mutex s_mutex;
  static std::condition_variable s_incoming;
  static std::deque<int> s_pendingCalls;
  static std::condition_variable s_changed;
  static int s_registrationStatus;
  static int s_callState;
};
