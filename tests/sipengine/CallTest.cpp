// Real calls through Kamailio between Kestrovia.so in this process (alice)
// and kestrovia-testpeer children (bob and carol answer, dave only rings).

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "SipTestSupport.h"
#include "support/WavFiles.h"

using namespace siptest;

namespace {

// A bare UAS on a 127.0.0.1 port that keeps every INVITE it gets and answers
// it 486, so the offer can be read.
class Probe {
 public:
  Probe() {
    m_socket = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(m_socket, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t length = sizeof a;
    ::getsockname(m_socket, reinterpret_cast<sockaddr*>(&a), &length);
    m_port = ntohs(a.sin_port);
  }
  ~Probe() { ::close(m_socket); }
  int port() const { return m_port; }

  // Waits for an INVITE, answers 486 and returns it.
  std::string takeInvite(std::chrono::milliseconds wait) {
    const auto deadline = std::chrono::steady_clock::now() + wait;
    while (std::chrono::steady_clock::now() < deadline) {
      pollfd p{m_socket, POLLIN, 0};
      if (::poll(&p, 1, 100) != 1) continue;
      char buffer[8192];
      sockaddr_in from{};
      socklen_t length = sizeof from;
      const ssize_t n = ::recvfrom(m_socket, buffer, sizeof buffer, 0,
                                   reinterpret_cast<sockaddr*>(&from), &length);
      if (n <= 0) continue;
      const std::string request(buffer, static_cast<std::size_t>(n));
      if (request.rfind("INVITE ", 0) != 0) continue;
      std::istringstream lines(request);
      std::string line, response = "SIP/2.0 486 Busy Here\r\n";
      while (std::getline(lines, line) && line != "\r") {
        const std::string name = lower(line.substr(0, line.find(':')));
        if (name == "via" || name == "from" || name == "call-id" || name == "cseq")
          response += line + "\n";
        if (name == "to") response += line.substr(0, line.size() - 1) + ";tag=probe\r\n";
      }
      response += "Content-Length: 0\r\n\r\n";
      ::sendto(m_socket, response.data(), response.size(), 0, reinterpret_cast<sockaddr*>(&from),
               length);
      return request;
    }
    return {};
  }

 private:
  static std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
  }
  int m_socket = -1;
  int m_port = 0;
};

std::string stateLine(int call, int state) {
  return "state " + std::to_string(call) + " " + std::to_string(state);
}

// The states reported for `call` among `lines`, in order.
std::vector<int> statesOf(const std::vector<std::string>& lines, int call) {
  std::vector<int> states;
  for (const auto& l : lines) {
    const auto f = split(l);
    if (f.size() == 3 && f[0] == "state" && f[1] == std::to_string(call))
      states.push_back(std::stoi(f[2]));
  }
  return states;
}

// The call id of the first line starting with `prefix` at or after `from` in `events`.
int callIdOf(Events& events, const std::string& prefix, const std::string& suffix, int from = 0) {
  const int at = events.waitFor(
      [&](const std::string& l) {
        return l.rfind(prefix, 0) == 0 && l.size() >= suffix.size() &&
               l.compare(l.size() - suffix.size(), suffix.size(), suffix) == 0;
      },
      8s, from);
  if (at < 0) return -1;
  return std::stoi(split(events.lines()[static_cast<std::size_t>(at)])[1]);
}

class Calls : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    s_home = useTempHome("kestrovia-calls");
    s_server = new Kamailio;
    Engine& engine = Engine::get();
    s_account = engine.signIn(*s_server, "alice");
    s_bob = new Peer(*s_server, "bob");
    s_carol = new Peer(*s_server, "carol");
    s_dave = new Peer(*s_server, "dave", {"--no-answer"});
    ASSERT_GE(engine.events().waitFor("reg " + std::to_string(s_account) + " 200", 5s), 0);
    for (Peer* peer : {s_bob, s_carol, s_dave}) ASSERT_TRUE(peer->registered(8s));
  }
  static void TearDownTestSuite() {
    Engine::get().dll_shutdown();
    delete s_bob;
    delete s_carol;
    delete s_dave;
    delete s_server;
    std::filesystem::remove_all(s_home);
  }
  void SetUp() override { m_from = events.size(); }

  // Calls `user`, waits for state 5 and returns the call id.
  int connect(const std::string& user) {
    const int from = events.size();
    const int call = engine.dll_makeCall(s_account, s_server->uri(user).c_str());
    EXPECT_GT(call, 0);
    EXPECT_GE(events.waitFor(stateLine(call, 5), 8s, from), 0)
        << ::testing::PrintToString(events.lines());
    return call;
  }
  void hangUp(int call) {
    engine.dll_releaseCall(call);
    EXPECT_GE(events.waitFor(stateLine(call, 6), 8s), 0);
  }

  Engine& engine = Engine::get();
  Events& events = Engine::get().events();
  int m_from = 0;
  static inline Kamailio* s_server = nullptr;
  static inline Peer *s_bob = nullptr, *s_carol = nullptr, *s_dave = nullptr;
  static inline int s_account = -1;
  static inline std::string s_home;
};

TEST_F(Calls, OutgoingCallReports1356InOrder) {
  const int peerFrom = s_bob->events().size();
  const int call = connect("bob");
  const int bobCall = callIdOf(s_bob->events(), "incoming ", "", peerFrom);
  EXPECT_GT(bobCall, 0);
  hangUp(call);
  EXPECT_EQ(statesOf(events.lines(), call), (std::vector<int>{1, 3, 5, 6}));
  ASSERT_GE(s_bob->events().waitFor(stateLine(bobCall, 6), 5s, peerFrom), 0);
  EXPECT_EQ(statesOf(s_bob->events().lines(), bobCall), (std::vector<int>{2, 4, 5, 6}));
  // The incoming-call callback names the caller.
  EXPECT_GE(
      s_bob->events().waitFor(
          [](const std::string& l) { return l.find("sip:alice@127.0.0.1") != std::string::npos; },
          1s, peerFrom),
      0);
}

TEST_F(Calls, IncomingCallAnswered) {
  s_dave->command("call " + s_server->uri("alice"));
  const int call = callIdOf(events, "incoming ", "", m_from);
  ASSERT_GT(call, 0);
  EXPECT_NE(events
                .lines()[static_cast<std::size_t>(events.waitFor(
                    [](const std::string& l) { return l.rfind("incoming ", 0) == 0; }, 1s, m_from))]
                .find("sip:dave@"),
            std::string::npos);
  engine.dll_answerCall(call, 200);
  ASSERT_GE(events.waitFor(stateLine(call, 5), 5s, m_from), 0);
  hangUp(call);
  // State 2 comes before the incoming-call callback: the program places the call on a line first.
  EXPECT_EQ(statesOf(events.lines(), call), (std::vector<int>{2, 4, 5, 6}));
  const auto lines = events.lines();
  int stateTwo = -1, incoming = -1;
  for (int i = m_from; i < static_cast<int>(lines.size()); ++i) {
    if (lines[static_cast<std::size_t>(i)] == stateLine(call, 2) && stateTwo < 0) stateTwo = i;
    if (lines[static_cast<std::size_t>(i)].rfind("incoming " + std::to_string(call) + " ", 0) ==
            0 &&
        incoming < 0)
      incoming = i;
  }
  EXPECT_LT(stateTwo, incoming);
}

TEST_F(Calls, HoldAndRetrieve) {
  const int call = connect("bob");
  engine.dll_holdCall(call);
  EXPECT_GE(events.waitFor("hold " + std::to_string(call), 5s, m_from), 0);
  engine.dll_retrieveCall(call);
  // After retrieving, media flows again: a digit gets through.
  std::this_thread::sleep_for(300ms);
  const int peerFrom = s_bob->events().size();
  engine.dll_dialDtmf(call, "9", 1);
  EXPECT_GE(s_bob->events().waitFor(
                [](const std::string& l) {
                  return l.rfind("dtmf ", 0) == 0 && l.substr(l.size() - 3) == " 57";
                },
                5s, peerFrom),
            0);
  hangUp(call);
  EXPECT_EQ(statesOf(events.lines(), call), (std::vector<int>{1, 3, 5, 6}));
}

TEST_F(Calls, DtmfBothWays) {
  const int peerFrom = s_bob->events().size();
  const int call = connect("bob");
  const int bobCall = callIdOf(s_bob->events(), "state ", " 5", peerFrom);
  ASSERT_GT(bobCall, 0);
  engine.dll_dialDtmf(call, "5", 1);
  EXPECT_GE(s_bob->events().waitFor("dtmf " + std::to_string(bobCall) + " 53", 5s, peerFrom), 0);
  engine.dll_dialDtmf(call, "#", 1);
  EXPECT_GE(s_bob->events().waitFor("dtmf " + std::to_string(bobCall) + " 35", 5s, peerFrom), 0);
  engine.dll_dialDtmf(call, "x", 1);  // not a digit: refused, nothing sent
  s_bob->command("dtmf " + std::to_string(bobCall) + " 7");
  EXPECT_GE(events.waitFor("dtmf " + std::to_string(call) + " 55", 5s, m_from), 0);
  hangUp(call);
}

std::string transferLine(int call, int transferState) {
  return "transfer " + std::to_string(call) + " " + std::to_string(transferState);
}

TEST_F(Calls, BlindTransferToAThirdAccount) {
  const int bobFrom = s_bob->events().size(), carolFrom = s_carol->events().size();
  const int call = connect("bob");
  engine.dll_xferCall(call, s_server->uri("carol").c_str());
  // bob calls carol, who answers; the transfer's success comes before our leg ends.
  const int succeeded =
      events.waitFor(transferLine(call, KESTROVIA_TRANSFER_SUCCEEDED), 8s, m_from);
  EXPECT_GE(succeeded, 0) << ::testing::PrintToString(events.lines());
  EXPECT_GT(events.waitFor(stateLine(call, 6), 8s, m_from), succeeded);
  EXPECT_LT(events.waitFor(transferLine(call, KESTROVIA_TRANSFER_FAILED), 0ms, m_from), 0);
  EXPECT_GE(s_carol->events().waitFor(
                [](const std::string& l) {
                  return l.rfind("incoming ", 0) == 0 && l.find("sip:bob@") != std::string::npos;
                },
                8s, carolFrom),
            0);
  const int bobNewCall = callIdOf(s_bob->events(), "state ", " 1", bobFrom);
  ASSERT_GT(bobNewCall, 0);
  EXPECT_GE(s_bob->events().waitFor(stateLine(bobNewCall, 5), 8s, bobFrom), 0);
  s_bob->command("release " + std::to_string(bobNewCall));
  EXPECT_GE(s_bob->events().waitFor(stateLine(bobNewCall, 6), 8s, bobFrom), 0);
}

// A target that does not exist (Kamailio answers 404) or that is not an
// address at all fails the transfer and leaves our call up to try again.
TEST_F(Calls, TransferThatCannotReachItsTargetFailsAndKeepsTheCall) {
  for (const std::string& target : {s_server->uri("nobody"), std::string("<not an address>")}) {
    const int from = events.size();
    const int call = connect("bob");
    engine.dll_xferCall(call, target.c_str());
    EXPECT_GE(events.waitFor(transferLine(call, KESTROVIA_TRANSFER_FAILED), 8s, from), 0)
        << target << ::testing::PrintToString(events.lines());
    EXPECT_LT(events.waitFor(stateLine(call, 6), 500ms, from), 0) << target;
    hangUp(call);
  }
}

TEST_F(Calls, CallThatFailsReportsItsSipReasonAndACancelledOneDoesNot) {
  const int failed = engine.dll_makeCall(s_account, s_server->uri("nobody").c_str());
  const int reason =
      events.waitFor("reason " + std::to_string(failed) + " 404 Not Found", 8s, m_from);
  EXPECT_GE(reason, 0) << ::testing::PrintToString(events.lines());
  EXPECT_GT(events.waitFor(stateLine(failed, 6), 8s, m_from), reason);

  const int cancelled = engine.dll_makeCall(s_account, s_server->uri("dave").c_str());
  ASSERT_GE(events.waitFor(stateLine(cancelled, 3), 8s, m_from), 0);
  engine.dll_releaseCall(cancelled);
  ASSERT_GE(events.waitFor(stateLine(cancelled, 6), 8s, m_from), 0);
  EXPECT_LT(events.waitFor(
                [&](const std::string& l) {
                  return l.rfind("reason " + std::to_string(cancelled) + " ", 0) == 0;
                },
                0ms, m_from),
            0);
}

TEST_F(Calls, ThreePartyConference) {
  const int first = connect("bob");
  const int second = connect("carol");
  engine.dll_callConference(first);
  engine.dll_callConference(second);
  // Both legs stay up in the conference.
  std::this_thread::sleep_for(1500ms);
  EXPECT_LT(events.waitFor(stateLine(first, 6), 0ms, m_from), 0);
  EXPECT_LT(events.waitFor(stateLine(second, 6), 0ms, m_from), 0);
  hangUp(first);
  hangUp(second);
}

// The program asks once, for its highest connected line, after taking the
// held lines off hold: the engine joins every connected call. Bob then hears
// erin's 1000 Hz tone through the conference; without it he would hear only
// alice's 440 Hz tone.
// Erin plays a 1000 Hz tone; alice is in a call with bob that she holds, and
// in a call with erin.
class Conference : public Calls {
 protected:
  void SetUp() override {
    Calls::SetUp();
    const std::string tone = s_home + "/1000hz.wav";
    wavfiles::writeMono(tone, wavfiles::sine(1000, 20));
    m_erin = std::make_unique<Peer>(*s_server, "erin", std::vector<std::string>{"--play", tone});
    ASSERT_TRUE(m_erin->registered(8s));
    const int bobFrom = s_bob->events().size();
    m_toBob = connect("bob");
    m_bobCall = callIdOf(s_bob->events(), "incoming ", "", bobFrom);
    engine.dll_holdCall(m_toBob);
    ASSERT_GE(events.waitFor("hold " + std::to_string(m_toBob), 5s, m_from), 0);
    m_toErin = connect("erin");
  }
  void TearDown() override {
    hangUp(m_toBob);
    hangUp(m_toErin);
  }

  // How loud erin's tone is in what bob hears. Calls join once their
  // retrieves are through, which on a loaded machine can take a while: bob
  // listens in turns of two seconds until he hears it or the turns are over.
  double erinHeardByBob(int turns) {
    double amplitude = 0;
    std::this_thread::sleep_for(1500ms);
    for (int turn = 0; turn < turns && amplitude <= 1000; ++turn) {
      // A new file each turn: a recording never replaces one.
      const std::string heard = s_home + "/bob-hears-" + std::to_string(++s_recordings) + ".wav";
      s_bob->command("record " + std::to_string(m_bobCall) + " " + heard);
      std::this_thread::sleep_for(2s);
      s_bob->command("stoprecord");
      std::this_thread::sleep_for(300ms);
      amplitude = wavfiles::amplitudeAt(heard, 1000);
    }
    return amplitude;
  }

  static inline int s_recordings = 0;
  std::unique_ptr<Peer> m_erin;
  int m_toBob = 0;
  int m_bobCall = 0;
  int m_toErin = 0;
};

TEST_F(Conference, OneRequestMixesEveryRetrievedCall) {
  engine.dll_retrieveCall(m_toBob);
  engine.dll_retrieveCall(m_toErin);
  engine.dll_callConference(m_toErin);
  EXPECT_GT(erinHeardByBob(4), 1000) << "bob does not hear erin";
  EXPECT_LT(events.waitFor(stateLine(m_toBob, 6), 0ms, m_from), 0);
  EXPECT_LT(events.waitFor(stateLine(m_toErin, 6), 0ms, m_from), 0);
}

TEST_F(Conference, ACallTheUserHoldsStaysOut) {
  engine.dll_callConference(m_toErin);
  EXPECT_LT(erinHeardByBob(1), 300) << "bob, held, was joined to erin";
  // Retrieved and asked for, bob joins: the silence above was no accident.
  engine.dll_retrieveCall(m_toBob);
  engine.dll_callConference(m_toBob);
  EXPECT_GT(erinHeardByBob(4), 1000) << "bob does not hear erin";
}

TEST_F(Calls, RecordingHoldsAudio) {
  const int call = connect("bob");
  const std::string path = s_home + "/recording.wav";
  engine.dll_callRecording_start(call, path.c_str());
  std::this_thread::sleep_for(2s);
  engine.dll_callRecording_stop();
  std::this_thread::sleep_for(300ms);
  hangUp(call);
  std::this_thread::sleep_for(200ms);
  std::ifstream in(path, std::ios::binary);
  ASSERT_TRUE(in) << path;
  std::string wav((std::istreambuf_iterator<char>(in)), {});
  ASSERT_GT(wav.size(), 44u + 8000u) << "at least half a second of 8 kHz 16-bit audio";
  EXPECT_EQ(wav.substr(0, 4), "RIFF");
  EXPECT_EQ(wav.substr(8, 4), "WAVE");
  int loud = 0;
  for (std::size_t i = 44; i + 1 < wav.size(); i += 2) {
    const auto sample = static_cast<std::int16_t>(static_cast<unsigned char>(wav[i]) |
                                                  (static_cast<unsigned char>(wav[i + 1]) << 8));
    if (std::abs(sample) > 1000) ++loud;
  }
  EXPECT_GT(loud, 1000) << "the recording is silent";
}

TEST_F(Calls, CodecOrderIsVisibleInTheOffer) {
  Probe probe;
  engine.dll_setCodecPriority("PCMA/8000/1", 255);
  engine.dll_setCodecPriority("PCMU/8000/1", 254);
  engine.dll_setCodecPriority("G723/8000/1", 253);  // unknown here: ignored
  engine.dll_setCodecPriority("GSM/8000/1", 0);
  const int call = engine.dll_makeCall(
      s_account, ("sip:probe@127.0.0.1:" + std::to_string(probe.port())).c_str());
  ASSERT_GT(call, 0);
  const std::string invite = probe.takeInvite(5s);
  ASSERT_FALSE(invite.empty());
  const auto m = invite.find("m=audio ");
  ASSERT_NE(m, std::string::npos);
  const std::string mline = invite.substr(m, invite.find('\r', m) - m);
  const auto fields = split(mline);
  ASSERT_GE(fields.size(), 5u) << mline;
  EXPECT_EQ(fields[3], "8") << mline;  // PCMA first
  EXPECT_EQ(fields[4], "0") << mline;  // then PCMU
  EXPECT_EQ(mline.find(" 3 "), std::string::npos) << "GSM is disabled: " << mline;
  // Everything stays on the loopback address.
  EXPECT_NE(invite.find("c=IN IP4 127.0.0.1"), std::string::npos);
  EXPECT_GE(events.waitFor(stateLine(call, 6), 8s, m_from), 0);
  engine.dll_setCodecPriority("PCMU/8000/1", 255);
  engine.dll_setCodecPriority("PCMA/8000/1", 254);
}

TEST_F(Calls, RtpEncryptionSwitchMeansSrtp) {
  Probe probe;
  engine.dll_setRTPEncryptionConfiguration2(1, "key");
  const int call = engine.dll_makeCall(
      s_account, ("sip:probe@127.0.0.1:" + std::to_string(probe.port())).c_str());
  const std::string invite = probe.takeInvite(5s);
  EXPECT_NE(invite.find("RTP/SAVP"), std::string::npos) << invite;
  EXPECT_NE(invite.find("a=crypto:"), std::string::npos) << invite;
  EXPECT_GE(events.waitFor(stateLine(call, 6), 8s, m_from), 0);
  {
    // A real SRTP call with a peer that has it on too.
    Peer erin(*s_server, "erin", {"--srtp"});
    ASSERT_TRUE(erin.registered(8s));
    const int secure = connect("erin");
    hangUp(secure);
  }
  engine.dll_setRTPEncryptionConfiguration(0, 0, 0, 0, 0, 0, 0);
  const int plain = engine.dll_makeCall(
      s_account, ("sip:probe@127.0.0.1:" + std::to_string(probe.port())).c_str());
  const std::string offer = probe.takeInvite(5s);
  EXPECT_EQ(offer.find("a=crypto:"), std::string::npos);
  EXPECT_GE(events.waitFor(stateLine(plain, 6), 8s, m_from), 0);
}

TEST_F(Calls, ReleaseInEveryState) {
  // Calling: released before any answer.
  int call = engine.dll_makeCall(s_account, s_server->uri("dave").c_str());
  engine.dll_releaseCall(call);
  EXPECT_GE(events.waitFor(stateLine(call, 6), 8s, m_from), 0);
  // Ringing.
  call = engine.dll_makeCall(s_account, s_server->uri("dave").c_str());
  ASSERT_GE(events.waitFor(stateLine(call, 3), 8s, m_from), 0);
  engine.dll_releaseCall(call);
  EXPECT_GE(events.waitFor(stateLine(call, 6), 8s, m_from), 0);
  // Connected, and held.
  call = connect("bob");
  hangUp(call);
  call = connect("bob");
  engine.dll_holdCall(call);
  ASSERT_GE(events.waitFor("hold " + std::to_string(call), 5s, m_from), 0);
  hangUp(call);
  // Incoming (rejected) and answering.
  const int daveFrom = s_dave->events().size();
  s_dave->command("call " + s_server->uri("alice"));
  call = callIdOf(events, "incoming ", "", events.size());
  ASSERT_GT(call, 0);
  engine.dll_releaseCall(call);
  EXPECT_GE(events.waitFor(stateLine(call, 6), 8s, m_from), 0);
  // liblinphone refuses a second call to an address while the first is still ending.
  EXPECT_GE(callIdOf(s_dave->events(), "state ", " 6", daveFrom), 0);
  std::this_thread::sleep_for(200ms);
  const int from = events.size();
  s_dave->command("call " + s_server->uri("alice"));
  call = callIdOf(events, "incoming ", "", from);
  ASSERT_GT(call, 0);
  engine.dll_answerCall(call, 200);
  engine.dll_releaseCall(call);
  EXPECT_GE(events.waitFor(stateLine(call, 6), 8s, m_from), 0);
  // A released call's id is unknown afterwards: harmless.
  engine.dll_releaseCall(call);
  engine.dll_holdCall(call);
}

}  // namespace
