// SIP over TLS with SRTP: the SIP switch makes the engine register and call
// over TLS through Kamailio, with the server's certificate verified against
// the system's CA store and the deployment's CA file.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "SipTestSupport.h"
#include "support/WavFiles.h"

using namespace siptest;

namespace {

// Standard error of this process, and of the engine started meanwhile, goes
// to a file until this ends.
class CapturedStderr {
 public:
  explicit CapturedStderr(const std::string& path) : m_path(path) {
    m_saved = ::dup(2);
    const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ::dup2(file, 2);
    ::close(file);
  }
  ~CapturedStderr() {
    ::dup2(m_saved, 2);
    ::close(m_saved);
  }
  std::string text() const {
    std::ifstream in(m_path);
    return {std::istreambuf_iterator<char>(in), {}};
  }

 private:
  std::string m_path;
  int m_saved = -1;
};

class Tls : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    s_home = useTempHome("kestrovia-tls");
    std::filesystem::create_directories(s_home + "/trusted");
    std::filesystem::create_directories(s_home + "/other");
    s_trusted = new TestCa(s_home + "/trusted", "Kestrovia test CA");
    s_other = new TestCa(s_home + "/other", "Another CA");
    // What the deployment names, besides the system's store.
    ::setenv("KESTROVIA_SIP_CA_FILE", s_trusted->file().c_str(), 1);
    s_server = new Kamailio(s_trusted->issue("127.0.0.1"));
  }
  static void TearDownTestSuite() {
    delete s_server;
    delete s_trusted;
    delete s_other;
    std::filesystem::remove_all(s_home);
  }
  void TearDown() override {
    engine.dll_shutdown();
    engine.autoAnswer = false;
    engine.events().clear();
  }
  static std::string regLine(int account, int status) {
    return "reg " + std::to_string(account) + " " + std::to_string(status);
  }
  // The engine's reason for `account`'s 408 came just before it.
  void expectReasonBefore408(int account, const std::string& why) {
    const int reason = events.waitFor("why " + std::to_string(account) + " 408 " + why, 0ms);
    EXPECT_GE(reason, 0) << ::testing::PrintToString(events.lines());
    EXPECT_LT(reason, events.waitFor(regLine(account, 408), 0ms));
  }
  static std::string stateLine(int call, int state) {
    return "state " + std::to_string(call) + " " + std::to_string(state);
  }
  // Whether any registration result other than `status` arrives for `account` within `wait`.
  bool otherResult(int account, int status, std::chrono::milliseconds wait) {
    const std::string prefix = "reg " + std::to_string(account) + " ";
    return events.waitFor(
               [&](const std::string& l) {
                 return l.rfind(prefix, 0) == 0 && l != regLine(account, status);
               },
               wait) >= 0;
  }
  Engine& engine = Engine::get();
  Events& events = Engine::get().events();
  static inline Kamailio* s_server = nullptr;
  static inline TestCa* s_trusted = nullptr;
  static inline TestCa* s_other = nullptr;
  static inline std::string s_home;
};

// The server takes REGISTER only over TLS: a 200 means the engine used it.
TEST_F(Tls, RegistersOverTls) {
  const int account = engine.signInSecure(*s_server, "alice");
  ASSERT_GT(account, 0);
  EXPECT_GE(events.waitFor(regLine(account, 200), 5s), 0)
      << ::testing::PrintToString(events.lines());
}

// baresip insists on SRTP too; it sends a 1000 Hz tone, which reaches the
// engine only when both ends agree on the SRTP keys.
TEST_F(Tls, CallsBaresipBothWaysOverTlsWithSrtp) {
  SecureBaresip carol(*s_server, "carol", *s_trusted);
  ASSERT_GE(
      carol.events().waitFor(
          [](const std::string& l) { return l.find("{0/TLS/v4} 200 OK") != std::string::npos; },
          8s),
      0)
      << ::testing::PrintToString(carol.events().lines());
  const int account = engine.signInSecure(*s_server, "alice");
  ASSERT_GE(events.waitFor(regLine(account, 200), 5s), 0);

  const int call = engine.dll_makeCall(account, s_server->uri("carol").c_str());
  ASSERT_GE(events.waitFor(stateLine(call, 5), 8s), 0)
      << ::testing::PrintToString(events.lines())
      << ::testing::PrintToString(carol.events().lines());
  EXPECT_GE(
      carol.events().waitFor(
          [](const std::string& l) { return l.find("SRTP is Enabled") != std::string::npos; }, 2s),
      0);
  const std::string heard = s_home + "/heard.wav";
  std::this_thread::sleep_for(300ms);
  engine.dll_callRecording_start(call, heard.c_str());
  std::this_thread::sleep_for(1500ms);
  engine.dll_callRecording_stop();
  std::this_thread::sleep_for(300ms);
  EXPECT_GT(wavfiles::amplitudeAt(heard, 1000), 1000);
  engine.dll_releaseCall(call);
  ASSERT_GE(events.waitFor(stateLine(call, 6), 8s), 0);

  engine.autoAnswer = true;
  const int from = events.size();
  carol.command("/dial " + s_server->uri("alice"));
  const int incoming =
      events.waitFor([](const std::string& l) { return l.rfind("incoming ", 0) == 0; }, 8s, from);
  ASSERT_GE(incoming, 0) << ::testing::PrintToString(carol.events().lines());
  const int answered = std::stoi(split(events.lines()[static_cast<std::size_t>(incoming)])[1]);
  EXPECT_GE(events.waitFor(stateLine(answered, 5), 8s, from), 0)
      << ::testing::PrintToString(carol.events().lines());
  engine.dll_releaseCall(answered);
  EXPECT_GE(events.waitFor(stateLine(answered, 6), 8s, from), 0);
}

struct Untrusted {
  const char* what;
  bool otherCa;
  const char* host;
};

// Kamailio's UDP listener shares the TLS port number and answers a REGISTER
// over UDP with 403: a fallback would show.
TEST_F(Tls, UntrustedServerFailsTheRegistrationWithoutFallback) {
  for (const Untrusted& c : {Untrusted{"signed by another CA", true, "127.0.0.1"},
                             Untrusted{"issued for another name", false, "kestrovia.invalid"}}) {
    SCOPED_TRACE(c.what);
    s_server->useCertificate((c.otherCa ? s_other : s_trusted)->issue(c.host));
    CapturedStderr stderrText(s_home + "/stderr.txt");
    const int account = engine.signInSecure(*s_server, "bob");
    ASSERT_GT(account, 0);
    EXPECT_GE(events.waitFor(regLine(account, 408), 5s), 0)
        << ::testing::PrintToString(events.lines());
    expectReasonBefore408(account, "The server's certificate is not trusted");
    EXPECT_FALSE(otherResult(account, 408, 2s)) << ::testing::PrintToString(events.lines());
    engine.dll_shutdown();
    EXPECT_NE(stderrText.text().find("certificate not trusted"), std::string::npos)
        << stderrText.text();
    events.clear();
  }
  s_server->useCertificate(s_trusted->issue("127.0.0.1"));
}

// A registrar with no TLS at all, whose UDP listener would take the
// REGISTER: the account fails instead.
TEST_F(Tls, RegistrarWithoutTlsIsNotUsedOverUdp) {
  Kamailio plain;
  CapturedStderr stderrText(s_home + "/stderr.txt");
  const int account = engine.signInSecure(plain, "dave");
  ASSERT_GT(account, 0);
  EXPECT_GE(events.waitFor(regLine(account, 408), 5s), 0)
      << ::testing::PrintToString(events.lines());
  expectReasonBefore408(account, "No secure connection to the server");
  EXPECT_FALSE(otherResult(account, 408, 2s)) << ::testing::PrintToString(events.lines());
  engine.dll_shutdown();
  EXPECT_NE(stderrText.text().find("no TLS connection"), std::string::npos) << stderrText.text();
}

}  // namespace
