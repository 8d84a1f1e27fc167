// Our malformed corpus sent from one address at a registered engine that is
// in a call: the engine neither dies (no restart, no re-registration) nor
// goes deaf to that sender, and the call goes on.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>

#include "MalformedCorpus.h"
#include "SipTestSupport.h"
#include "engine/SipDatagramValidator.h"

using namespace siptest;

namespace {

// One UDP socket on 127.0.0.1: every datagram of the corpus comes from it.
class Sender {
 public:
  // Binding with sin_port left at zero lets the kernel pick a free loopback port, which
  // getsockname then reads back into m_port.
  Sender() {
    m_fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(m_fd, reinterpret_cast<sockaddr*>(&local), sizeof local);
    socklen_t length = sizeof local;
    ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&local), &length);
    m_port = ntohs(local.sin_port);
  }
  ~Sender() { ::close(m_fd); }
  int port() const { return m_port; }
  void send(int port, const std::string& datagram) {
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<std::uint16_t>(port));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::sendto(m_fd, datagram.data(), datagram.size(), 0, reinterpret_cast<sockaddr*>(&to),
             sizeof to);
  }
  // The next datagram within `wait`, or "".
  std::string receive(std::chrono::milliseconds wait) {
    // poll waits at most `wait`; a timeout or an error gives an empty string.
    pollfd p{m_fd, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(wait.count())) <= 0) return {};
    // 65536 bytes is enough for any UDP datagram, so a reply is never cut short.
    char buffer[65536];
    const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, 0);
    return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string();
  }

 private:
  int m_fd = -1;
  int m_port = 0;
};

// The tag is used as the branch, the From tag and the Call-ID, so each request is distinct. The
// Via carries the sender's port with rport, so the answer comes back to that socket.
std::string options(const std::string& host, int senderPort, const std::string& tag) {
  const std::string lport = std::to_string(senderPort);
  return "OPTIONS sip:alice@" + host + " SIP/2.0\r\nVia: SIP/2.0/UDP 127.0.0.1:" + lport +
         ";rport;branch=z9hG4bK-" + tag + "\r\nFrom: <sip:mallory@127.0.0.1>;tag=" + tag +
         "\r\nTo: <sip:alice@" + host + ">\r\nCall-ID: " + tag +
         "@mallory\r\nCSeq: 1 OPTIONS\r\nMax-Forwards: 70\r\nContent-Length: 0\r\n\r\n";
}

class Guard : public ::testing::Test {
 protected:
  // Bob is registered once for the whole suite; if he cannot register within 8 s, no test runs
  // against him.
  static void SetUpTestSuite() {
    s_home = useTempHome("kestrovia-guard");
    s_server = new Kamailio;
    s_bob = new Peer(*s_server, "bob");
    ASSERT_TRUE(s_bob->registered(8s));
  }
  static void TearDownTestSuite() {
    delete s_bob;
    delete s_server;
    std::filesystem::remove_all(s_home);
  }
  // The engine is shut down and the events cleared after every test, so each test signs in afresh
  // and its event indexes start from zero.
  void TearDown() override {
    engine.dll_shutdown();
    events.clear();
  }

  Engine& engine = Engine::get();
  Events& events = Engine::get().events();
  static inline Kamailio* s_server = nullptr;
  static inline Peer* s_bob = nullptr;
  static inline std::string s_home;
};

TEST_F(Guard, CorpusNeitherKillsNorDeafensTheEngineAndTheCallGoesOn) {
  const int sipPort = freeUdpPort();
  const int account = engine.signIn(*s_server, "alice", sipPort);
  const std::string regOk = "reg " + std::to_string(account) + " 200";
  ASSERT_GE(events.waitFor(regOk, 5s), 0);
  // The pid is taken before the corpus is sent; a restarted engine would show up later as a
  // different pid.
  const pid_t enginePidBefore = enginePid();
  const int call = engine.dll_makeCall(account, s_server->uri("bob").c_str());
  const std::string callId = std::to_string(call);
  // State 5 is the connected call that the corpus is sent into.
  ASSERT_GE(events.waitFor("state " + callId + " 5", 5s), 0);

  Sender sender;
  const std::string host = "127.0.0.1:" + std::to_string(sipPort);
  kestrovia::SipDatagramValidator validator;
  // The corpus comes sorted by name, and every datagram leaves from the one sender port.
  for (const auto& message : loadMalformedCorpus(host, sender.port())) {
    sender.send(sipPort, message.datagram);
    // For legal messages, replies are read until 150 ms pass in silence, so a late reply cannot be
    // mistaken for the answer to the next datagram.
    if (message.mustPass) {
      // liblinphone's own answer, if any, is not ours to check; drain it.
      while (!sender.receive(150ms).empty()) {
      }
      continue;
    }
    // The validator works out what the guard should do with this datagram. An empty rejection
    // means a silent drop, so any reply within 150 ms fails the test. Otherwise the reply's first
    // line must match the rejection's first line within 2 s.
    validator.check(message.datagram);
    const std::string expected = validator.rejection();
    const std::string answer = sender.receive(expected.empty() ? 150ms : 2000ms);
    if (expected.empty())
      EXPECT_EQ(answer, "") << message.name << " reached liblinphone";
    else
      EXPECT_EQ(answer.substr(0, answer.find("\r\n")), expected.substr(0, expected.find("\r\n")))
          << message.name;
  }

  // Not deaf: the same address and port still gets an answer.
  sender.send(sipPort, options(host, sender.port(), "after-corpus"));
  // Up to 20 polls of 100 ms each skip any stray replies until one starts with "SIP/2.0 200".
  std::string answer;
  for (int i = 0; i < 20 && answer.rfind("SIP/2.0 200", 0) != 0; ++i)
    answer = sender.receive(100ms);
  // "SIP/2.0 200" is 11 characters long, hence the substr length.
  EXPECT_EQ(answer.substr(0, 11), "SIP/2.0 200") << answer;

  // Not restarted, and the call is still up: a hold goes through both ends.
  EXPECT_EQ(enginePid(), enginePidBefore);
  // A hold that reaches the "hold" event shows the call's signalling still works end to end.
  engine.dll_holdCall(call);
  EXPECT_GE(events.waitFor("hold " + callId, 5s), 0);
  const auto lines = events.lines();
  // No event may show the call ended, and every "reg" line must be the first success. A count of
  // exactly one means the engine never registered again.
  for (const auto& line : lines) {
    EXPECT_NE(line, "state " + callId + " 6");
    if (line.rfind("reg ", 0) == 0) EXPECT_EQ(line, regOk);
  }
  EXPECT_EQ(std::count(lines.begin(), lines.end(), regOk), 1);
  engine.dll_releaseCall(call);
  EXPECT_GE(events.waitFor("state " + callId + " 6", 5s), 0);
}

}  // namespace
