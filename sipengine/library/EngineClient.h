#pragma once

// The library side of the engine: starts and supervises the kestrovia-engine
// process, sends it requests and turns its events into the program's
// callbacks on one reader thread.

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "../protocol/Protocol.h"
#include "kestrovia/engine_api.h"

namespace kestrovia {

struct AccountSettings {
  std::string identity, registrar, realm, user, password, proxy;
  int one = 1, rereg = 0, rtrp = 0, keep = 0;
};

class EngineClient {
 public:
  static EngineClient& instance();

  // Callbacks (may be set at any time, from any thread).
  std::atomic<RegStateCallback> regState{nullptr};
  std::atomic<CallStateCallback> callState{nullptr};
  std::atomic<CallIncomingCallback> callIncoming{nullptr};
  std::atomic<DtmfDigitCallback> dtmfDigit{nullptr};
  std::atomic<CallHoldConfirmCallback> holdConfirm{nullptr};
  std::atomic<CallEndReasonCallback> callEndReason{nullptr};
  std::atomic<CallTransferStateCallback> transferState{nullptr};
  std::atomic<RegistrationReasonCallback> registrationReason{nullptr};

  void init(int size, int sprt);
  void shutdown();
  int registerAccount(AccountSettings settings);
  void setEncryption(std::optional<bool> sip, std::optional<bool> rtp);
  int makeCall(int accountId, const std::string& uri);
  // Sends a request about a known call; false (with a message) otherwise.
  void callRequest(const char* what, protocol::Request request, int callId,
                   std::vector<protocol::Field> extra = {});
  void recordStop();
  void setCodecPriority(const std::string& codec, int priority);
  std::vector<std::string> codecs();

 private:
  void forgetSession();
  EngineClient() = default;
  ~EngineClient();

  bool running(const char* what);
  bool spawnLocked(std::string* error);
  void replayLocked();
  bool sendLocked(protocol::Request type, std::uint32_t sequence,
                  std::vector<protocol::Field> fields);
  // Sends and, unless called on the reader thread, waits for the reply.
  std::optional<int> request(protocol::Request type, std::vector<protocol::Field> fields,
                             std::chrono::milliseconds timeout);
  void readerLoop(std::uint64_t generation);
  void dispatch(const protocol::Message& message);
  void engineLost(const std::string& why);
  static std::string enginePath();

  std::mutex m_mutex;
  std::condition_variable m_changed;
  bool m_initialized = false;  // between dll_init and dll_shutdown
  bool m_stopping = false;
  int m_fd = -1;
  pid_t m_pid = -1;
  std::thread m_reader;
  std::thread::id m_readerId;
  std::uint64_t m_readerGeneration = 0;  // a reader whose number is not this one leaves
  std::uint32_t m_sequence = 0;
  std::map<std::uint32_t, std::optional<int>> m_replies;  // awaited replies
  std::map<std::uint32_t, std::vector<std::string>> m_codecReplies;
  std::vector<std::string> m_codecCache;

  // What a restarted engine is given again.
  int m_size = 0, m_sprt = 0;
  bool m_sipEncryption = false, m_rtpEncryption = false;
  std::vector<std::pair<std::string, int>> m_codecPriorities;
  std::map<int, AccountSettings> m_accounts;

  std::set<int> m_calls;  // calls the program has heard of and not seen end
  int m_nextAccountId = 1;
  int m_nextCallId = 1;
  int m_generation = 0;
  int m_deaths = 0;
  std::chrono::steady_clock::time_point m_startedAt;
};

}  // namespace kestrovia
