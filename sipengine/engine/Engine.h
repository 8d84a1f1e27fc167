#pragma once

// kestrovia-engine: owns one liblinphone core on its only thread, iterates it
// and talks to Kestrovia.so over the inherited socket (see Protocol.h).

#include <linphone/core.h>
#include <poll.h>

#include <chrono>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "../protocol/Protocol.h"
#include "Echo.h"
#include "NetworkWatch.h"
#include "SleepWatch.h"

namespace kestrovia {

class Engine {
 public:
  explicit Engine(int fd);
  int run();

 private:
  using Clock = std::chrono::steady_clock;
  static constexpr int kOfflineTrySeconds = 4;
  static constexpr int kOfflinePauseSeconds = 1;

  struct Account {
    LinphoneAccount* account = nullptr;
    std::string user;
    int timeoutSeconds = 8;
    bool registering = false;
    bool tls = false;
    std::string nextHop;  // host:port its requests go to
    Clock::time_point deadline{};
    // An unanswered registration is told to the program once (408) and
    // retried until the next 200: tries of kOfflineTrySeconds, with
    // kOfflinePauseSeconds between them.
    bool offline = false;
    std::optional<Clock::time_point> retryAt;
    // The engine refreshes before liblinphone would, so it knows when a
    // refresh is under way and can time it out.
    std::optional<Clock::time_point> refreshAt;
    std::string nextHost;  // where REGISTER goes: the proxy, or the registrar
    int nextPort = 5060;
  };
  struct Call {
    int id = 0;
    LinphoneCall* call = nullptr;
    bool outgoing = false;
    bool reportedRinging = false;
    bool reportedConnected = false;
    bool reportedEnd = false;
    bool holdRequested = false;
    bool releaseRequested = false;     // ended by this side: no failure reason
    bool transferring = false;         // a transfer asked for; its outcome not yet reported
    bool heldForTransfer = false;      // the transferee held the call while it tries the target
    Clock::time_point runningSince{};  // media up (first StreamsRunning)
    std::string pendingTransfer;       // a REFER waiting for the call to settle
    bool joinConference = false;       // once its hold or retrieve is done
    bool recording = false;
    std::string recordFile;    // the per-call file liblinphone records into
    std::string recordTarget;  // where dll_callRecording_start asked for it
  };

  // Socket side.
  bool readSocket();
  void handle(const protocol::Message& message);
  void send(protocol::Event type, std::vector<protocol::Field> fields, std::uint32_t sequence = 0);
  void reply(std::uint32_t sequence, int result);

  // Requests.
  void onInit(const protocol::Message& m);
  void onRegister(const protocol::Message& m);
  void onEncryption(const protocol::Message& m);
  void onMakeCall(const protocol::Message& m);
  void onCallRequest(const protocol::Message& m);
  void onRecordStop();
  void onCodecPriority(const protocol::Message& m);
  void onCodecs(const protocol::Message& m);
  void onShutdown();
  void endCallsAndUnregister();

  // The core.
  bool ensureCore(const std::string& bindAddress);
  void applyTransports();
  void applyTlsTrust();
  void findSipSockets();
  void applyCodecs();
  void applyEncryption();
  std::vector<std::string> codecIds();
  void choosePlayFile();
  Call* findCall(LinphoneCall* call);
  Call* findCall(int id);
  void setRecordFile(LinphoneCallParams* params, Call& call);
  void finishRecording(Call& call);
  void joinConference(Call& requested);
  void addToConference(Call& call);
  static bool heldHere(const Call& call);
  void reportState(Call& call, int state);
  void reportEndReason(Call& call);
  void reportTransfer(Call& call, int transferState);
  void transfer(Call& call, const std::string& uri);
  void sendSettledTransfers();
  bool busy() const;
  void checkRegistrationTimeouts();
  int tlsFailureCode(int id, const Account& account, const LinphoneErrorInfo* error, int code);
  // Supervision. Reachability: re-register at once on a network change or
  // a resume. Memory: an idle engine that has grown hands over to a fresh one.
  void checkReachability(const pollfd& network, const pollfd& sleep);
  void reRegisterAll(const char* cause);
  void rebindIfMoved();
  void superviseMemory();
  static long rssKb();
  void refreshRegistration(Account& entry);
  void registrationUnanswered(int id, Account& entry);
  void retryRegistrations();

  static void onCallStateChanged(LinphoneCore* core, LinphoneCall* call, LinphoneCallState state,
                                 const char* message);
  static void onAccountRegistration(LinphoneCore* core, LinphoneAccount* account,
                                    LinphoneRegistrationState state, const char* message);
  static void onDtmfReceived(LinphoneCore* core, LinphoneCall* call, int dtmf);
  static void onTransferStateChanged(LinphoneCore* core, LinphoneCall* transferred,
                                     LinphoneCallState targetState);
  void transferStateChanged(LinphoneCall* transferred, LinphoneCallState targetState);
  void callStateChanged(LinphoneCall* call, LinphoneCallState state);
  void accountRegistration(LinphoneAccount* account, LinphoneRegistrationState state);

  static Engine* s_current;  // the core's callbacks find the engine here

  int m_fd;
  protocol::FrameReader m_frames;
  std::string m_dataDir;
  bool m_dataDirReady = false;  // private and ours; the engine does not start without it
  std::string m_playFile;       // the microphone without a sound card
  std::optional<Echo> m_echo;   // the demo peer's echo test
  LinphoneCore* m_core = nullptr;
  std::string m_bindAddress;
  std::vector<int> m_sipFds;  // what wakes an idle engine: SIP's UDP socket, TLS connections
  int m_size = 0, m_sprt = 0;
  int m_nextIncomingId = 100000;
  bool m_sipEncryption = false, m_rtpEncryption = false;
  bool m_inviting = false;
  bool m_shuttingDown = false;
  bool m_quit = false;
  bool m_tlsTrustSet = false;
  bool m_soundCard = false;
  long m_baselineRssKb = 0;  // after the first call
  long m_recycleKb = 8192;   // growth that makes an idle engine hand over to a fresh one
  bool m_recycle = false;
  int m_callsEnded = 0;
  int m_totalCallsEnded = 0;
  int m_recycleAfterCalls = 0;
  std::set<std::string> m_warnedCodecs;
  int m_keepAliveSeconds = 0;
  std::vector<std::pair<std::string, int>> m_codecPriorities;
  std::map<int, Account> m_accounts;
  std::map<int, Call> m_calls;
  Clock::time_point m_lastActivity{};
  NetworkWatch m_network;
  SleepWatch m_sleep;
  std::optional<Clock::time_point> m_reRegisterAt;  // once a burst of changes has settled
  const char* m_reRegisterCause = "";
};

}  // namespace kestrovia
