// The engine process dies (killed, or crashed by malformed SIP): the program
// sees its calls end (6) and a re-registration, nothing more.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "SipTestSupport.h"
#include "protocol/Protocol.h"

using namespace siptest;

namespace {

class Supervision : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    s_home = useTempHome("kestrovia-supervision");
    s_server = new Kamailio;
    s_bob = new Peer(*s_server, "bob");
    ASSERT_TRUE(s_bob->registered(8s));
  }
  static void TearDownTestSuite() {
    delete s_bob;
    delete s_server;
    std::filesystem::remove_all(s_home);
  }
  void SetUp() override {
    m_sipPort = freeUdpPort();
    m_account = engine.signIn(*s_server, "alice", m_sipPort);
    ASSERT_GE(events.waitFor(regOk(), 5s), 0);
  }
  void TearDown() override {
    engine.dll_shutdown();
    events.clear();
  }
  std::string regOk() const { return "reg " + std::to_string(m_account) + " 200"; }

  Engine& engine = Engine::get();
  Events& events = Engine::get().events();
  int m_account = -1;
  int m_sipPort = 0;
  static inline Kamailio* s_server = nullptr;
  static inline Peer* s_bob = nullptr;
  static inline std::string s_home;
};

TEST_F(Supervision, KilledWhileIdleRegistersAgain) {
  const pid_t first = enginePid();
  ASSERT_GT(first, 0);
  const int from = events.size();
  ::kill(first, SIGKILL);
  EXPECT_GE(events.waitFor(regOk(), 5s, from), 0);
  const pid_t second = enginePid();
  EXPECT_GT(second, 0);
  EXPECT_NE(second, first);
  // Only a re-registration reached the program.
  for (const auto& line : events.lines()) EXPECT_EQ(line, regOk());
}

TEST_F(Supervision, KilledDuringACallEndsItAndRegistersAgain) {
  const int call = engine.dll_makeCall(m_account, s_server->uri("bob").c_str());
  ASSERT_GE(events.waitFor("state " + std::to_string(call) + " 5", 5s), 0);
  const int from = events.size();
  ::kill(enginePid(), SIGKILL);
  EXPECT_GE(events.waitFor("state " + std::to_string(call) + " 6", 5s, from), 0);
  EXPECT_GE(events.waitFor(regOk(), 5s, from), 0);
  // The new engine places calls as before.
  const int again = engine.dll_makeCall(m_account, s_server->uri("bob").c_str());
  EXPECT_GE(events.waitFor("state " + std::to_string(again) + " 5", 5s), 0)
      << ::testing::PrintToString(events.lines())
      << ::testing::PrintToString(s_bob->events().lines());
  engine.dll_releaseCall(again);
  EXPECT_GE(events.waitFor("state " + std::to_string(again) + " 6", 5s), 0);
}

TEST_F(Supervision, RepeatedDeathsBackOff) {
  int from = events.size();
  ::kill(enginePid(), SIGKILL);
  ASSERT_GE(events.waitFor(regOk(), 5s, from), 0);  // the first restart is at once
  from = events.size();
  const auto killed = std::chrono::steady_clock::now();
  ::kill(enginePid(), SIGKILL);
  ASSERT_GE(events.waitFor(regOk(), 6s, from), 0);
  EXPECT_GE(std::chrono::steady_clock::now() - killed, 900ms);  // the second waits 1 s
}

TEST_F(Supervision, AnEngineThatGrewHandsOverAfterACall) {
  // An engine that hands over after two calls (as after 8 MB of growth).
  engine.dll_shutdown();
  events.clear();
  ::setenv("KESTROVIA_ENGINE_RECYCLE_AFTER_CALLS", "2", 1);
  m_account = engine.signIn(*s_server, "alice", m_sipPort);
  ::unsetenv("KESTROVIA_ENGINE_RECYCLE_AFTER_CALLS");
  ASSERT_GE(events.waitFor(regOk(), 5s), 0);
  const pid_t first = enginePid();
  // The first call sets the engine's baseline; after the second it has grown.
  std::vector<std::string> expected{regOk()};
  for (int i = 0; i < 2; ++i) {
    const int call = engine.dll_makeCall(m_account, s_server->uri("bob").c_str());
    ASSERT_GE(events.waitFor("state " + std::to_string(call) + " 5", 5s), 0);
    engine.dll_releaseCall(call);
    EXPECT_GE(events.waitFor("state " + std::to_string(call) + " 6", 5s), 0);
    for (int state : {1, 3, 5, 6})
      expected.push_back("state " + std::to_string(call) + " " + std::to_string(state));
  }
  const int from = events.size();
  EXPECT_GE(events.waitFor(regOk(), 5s, from), 0);
  EXPECT_NE(enginePid(), first);
  // The program saw its calls and one re-registration, nothing else.
  expected.push_back(regOk());
  EXPECT_EQ(events.lines(), expected);
}

TEST_F(Supervision, MalformedSipCostsAtMostAReRegistration) {
  const std::string host = "127.0.0.1:" + std::to_string(m_sipPort);
  auto request = [&](const std::string& method, const std::string& user, const std::string& extra,
                     const std::string& body, const std::string& tag) {
    return method + " sip:" + user + "@" + host +
           " SIP/2.0\r\nVia: SIP/2.0/UDP 127.0.0.1:@LPORT@;rport;branch=z9hG4bK" + tag +
           "\r\nFrom: <sip:mallory@127.0.0.1>;tag=" + tag + "\r\nTo: <sip:" + user + "@" + host +
           ">\r\nCall-ID: " + tag + "@mallory\r\nCSeq: 1 " + method +
           "\r\nMax-Forwards: 70\r\nContact: <sip:mallory@127.0.0.1:@LPORT@>\r\n" + extra +
           "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
  };
  const std::string sdpWithoutOrigin =
      "v=0\r\ns=-\r\nc=IN IP4 127.0.0.1\r\nt=0 0\r\nm=audio 40000 RTP/AVP 0\r\na=rtpmap:0 "
      "PCMU/8000\r\n";
  const std::vector<std::string> attacks = {
      // The two that crash liblinphone 5.1 (see the engine facts).
      request("SUBSCRIBE", "alice", "Event: presence\r\nExpires: abc\r\n", "", "sub1"),
      request("INVITE", "alice", "Content-Type: application/sdp\r\n", sdpWithoutOrigin, "inv1"),
      // Others of our own.
      std::string("\x00\x01\x02garbage\xff\xfe", 12),
      request("OPTIONS", "alice", "", "", "opt1").substr(0, 60),  // truncated
      request("INVITE", "alice", "Content-Type: application/sdp\r\nContent-Length: 99999\r\n",
              "v=0\r\n", "big1"),
      request("SUBSCRIBE", "alice", "Event: presence\r\nExpires: -1\r\n", "", "sub2"),
      request("INVITE", "alice", "Content-Type: application/sdp\r\n", "not sdp at all\r\n", "inv2"),
      "INVITE sip:alice@" + host + " SIP/2.0\r\n\r\n",  // no headers
      request("MESSAGE", "alice", "Content-Type: text/plain\r\n", std::string("hi\0there", 8),
              "msg1"),
  };
  for (const auto& datagram : attacks) {
    udpExchange(m_sipPort, datagram, 100ms);
    // Wait for a restart to settle before the next one.
    std::this_thread::sleep_for(200ms);
    if (enginePid() < 0 || events.size() > 0) events.waitFor(regOk(), 5s, 0);
  }
  // A scanner probing another user is refused (404) before anything rings.
  std::string answer;
  for (int i = 0; i < 50 && answer.empty(); ++i)
    answer =
        udpExchange(m_sipPort, request("INVITE", "100", "", "", "scan" + std::to_string(i)), 200ms);
  EXPECT_EQ(answer.rfind("SIP/2.0 100", 0) == 0 || answer.rfind("SIP/2.0 404", 0) == 0, true)
      << answer;
  std::this_thread::sleep_for(300ms);
  // The program saw nothing but registrations, and is registered.
  for (const auto& line : events.lines()) EXPECT_EQ(line, regOk());
  const int call = engine.dll_makeCall(m_account, s_server->uri("bob").c_str());
  EXPECT_GE(events.waitFor("state " + std::to_string(call) + " 5", 8s), 0);
  engine.dll_releaseCall(call);
  EXPECT_GE(events.waitFor("state " + std::to_string(call) + " 6", 5s), 0);
}

TEST_F(Supervision, ProgramDeathLeavesNoOrphan) {
  Peer* peer = new Peer(*s_server, "carol");
  ASSERT_GE(
      peer->events().waitFor([](const std::string& l) { return l.rfind("reg ", 0) == 0; }, 8s), 0);
  const pid_t engineOfPeer = enginePid(peer->pid());
  ASSERT_GT(engineOfPeer, 0);
  ::kill(peer->pid(), SIGKILL);
  bool gone = false;
  for (int i = 0; i < 100 && !gone; ++i) {
    gone = !processRunning(engineOfPeer);
    if (!gone) std::this_thread::sleep_for(10ms);
  }
  EXPECT_TRUE(gone) << "the engine of a killed program is still running";
  delete peer;
}

TEST(GarbledSocket, LibrarySurvivesAGarbledEngine) {
  Engine& engine = Engine::get();
  const char* saved = std::getenv("KESTROVIA_ENGINE_PATH");
  const std::string keep = saved ? saved : "";
  ::setenv("KESTROVIA_ENGINE_PATH", KESTROVIA_FAKE_ENGINE_FILE, 1);
  engine.dll_init(20, 0);
  std::this_thread::sleep_for(1500ms);  // garbled, restarted, garbled again...
  const auto started = std::chrono::steady_clock::now();
  engine.dll_shutdown();
  EXPECT_LT(std::chrono::steady_clock::now() - started, 4s);
  ::setenv("KESTROVIA_ENGINE_PATH", keep.c_str(), 1);
  EXPECT_EQ(enginePid(), -1);
}

TEST(GarbledSocket, EngineSurvivesBadRequestsAndLeavesOnAGarbledStream) {
  Engine::get();  // sets KESTROVIA_ENGINE_PATH when the environment does not
  int sv[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, sv), 0);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(sv[1], 3);
    ::execl(std::getenv("KESTROVIA_ENGINE_PATH"), "kestrovia-engine", "--fd", "3", nullptr);
    ::_exit(127);
  }
  ::close(sv[1]);
  using namespace kestrovia::protocol;
  // A payload that does not parse, a request of unknown type, a request with
  // missing fields: each is dropped or refused, the engine goes on.
  const std::string junk("\x08\x00\x00\x00\x09\x01\x00\x00\x00\x00zz", 12);
  const std::string unknown = encode(makeMessage(200, 7, {}));
  const std::string missing = encode(makeMessage(4, 8, {Field{std::int32_t{1}}}));
  const std::string all = junk + unknown + missing;
  ASSERT_EQ(::write(sv[0], all.data(), all.size()), static_cast<ssize_t>(all.size()));
  // Replies: Hello, then -1 for the unknown request (7) and the make-call (8).
  FrameReader reader;
  std::vector<Message> replies;
  char buffer[4096];
  while (replies.size() < 3) {
    const ssize_t n = ::read(sv[0], buffer, sizeof buffer);
    ASSERT_GT(n, 0);
    reader.append(buffer, static_cast<std::size_t>(n));
    std::string payload, error;
    while (reader.next(&payload, &error) == FrameReader::Status::Payload)
      replies.push_back(*decodePayload(payload, &error));
  }
  EXPECT_EQ(replies[1].sequence, 7u);
  EXPECT_EQ(replies[1].integer(0), -1);
  EXPECT_EQ(replies[2].sequence, 8u);
  EXPECT_EQ(replies[2].integer(0), -1);
  // A length prefix out of range: the engine leaves, cleanly.
  ASSERT_EQ(::write(sv[0], "\xff\xff\xff\x7f", 4), 4);
  int status = 0;
  ::waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status)) << "the engine died of a signal";
  ::close(sv[0]);
}

}  // namespace
