// G.729 in the engine: the program's default priorities offer it first, a
// G.729-only callee we did not write (sipp) connects, and a tone crosses a
// call between two engines that speak nothing else.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "SipTestSupport.h"
#include "support/WavFiles.h"

extern char** environ;

using namespace siptest;

namespace {

// sipp on a free 127.0.0.1 port, playing g729-only-uas.xml (200 with G.729
// for an offer with payload 18, 488 otherwise) and logging every message.
class SippUas {
 public:
  explicit SippUas(const std::string& dir)
      : m_port(freeUdpPort()), m_log(dir + "/sipp-messages.log") {
    const std::vector<std::string> args{"sipp",
                                        "-sf",
                                        KESTROVIA_G729_UAS_XML,
                                        "-i",
                                        "127.0.0.1",
                                        "-p",
                                        std::to_string(m_port),
                                        "-mp",
                                        std::to_string(freeUdpPort()),
                                        "-rtp_echo",
                                        "-nostdin",
                                        "-trace_msg",
                                        "-message_file",
                                        m_log,
                                        "-timeout",
                                        "60s"};
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    const int rc = ::posix_spawnp(&m_pid, "sipp", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) m_pid = -1;
    // sipp answers once its socket is bound; a first INVITE before that is
    // retransmitted anyway.
    std::this_thread::sleep_for(300ms);
  }
  ~SippUas() {
    if (m_pid <= 0) return;
    ::kill(m_pid, SIGTERM);
    for (int i = 0; i < 200 && ::waitpid(m_pid, nullptr, WNOHANG) != m_pid; ++i)
      std::this_thread::sleep_for(10ms);
    if (::kill(m_pid, 0) == 0) {
      ::kill(m_pid, SIGKILL);
      ::waitpid(m_pid, nullptr, 0);
    }
  }
  bool running() const { return m_pid > 0 && processRunning(m_pid); }
  std::string uri() const { return "sip:g729@127.0.0.1:" + std::to_string(m_port); }

  // Every message sipp received and sent so far.
  std::string messages() const {
    std::ifstream in(m_log);
    return std::string((std::istreambuf_iterator<char>(in)), {});
  }

  // The SDP offer of the last INVITE sipp received.
  std::string lastOffer() const {
    const std::string log = messages();
    const auto invite = log.rfind("INVITE sip:");
    if (invite == std::string::npos) return {};
    const auto sdp = log.find("v=0", invite);
    if (sdp == std::string::npos) return {};
    return log.substr(sdp, log.find("-----", sdp) - sdp);
  }

 private:
  int m_port;
  std::string m_log;
  pid_t m_pid = -1;
};

std::string stateLine(int call, int state) {
  return "state " + std::to_string(call) + " " + std::to_string(state);
}

bool registered(const std::string& line) {
  return line.rfind("reg ", 0) == 0 && line.find(" 200") != std::string::npos;
}

class G729 : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    s_home = useTempHome("kestrovia-g729");
    s_server = new Kamailio;
    Engine& engine = Engine::get();
    s_account = engine.signIn(*s_server, "alice");
    ASSERT_GE(engine.events().waitFor("reg " + std::to_string(s_account) + " 200", 5s), 0);
    // What the program sends on a fresh install (an empty codec file).
    for (const auto& [codec, priority] : kProgramDefaults)
      engine.dll_setCodecPriority(codec, priority);
  }
  static void TearDownTestSuite() {
    Engine::get().dll_shutdown();
    delete s_server;
    std::filesystem::remove_all(s_home);
  }

  std::vector<std::string> engineCodecs() {
    std::vector<std::string> codecs;
    char id[128];
    const int count = engine.dll_getNumOfCodecs();
    for (int i = 0; i < count; ++i)
      if (engine.dll_getCodec(i, id, sizeof id) > 0) codecs.emplace_back(id);
    return codecs;
  }

  // Peer options that leave G.729 as the only codec of its engine.
  std::vector<std::string> onlyG729() {
    std::vector<std::string> options;
    for (const auto& codec : engineCodecs())
      options.insert(options.end(), {"--codec", codec + (codec == "G729/8000/1" ? "=255" : "=0")});
    return options;
  }

  static constexpr std::pair<const char*, int> kProgramDefaults[] = {
      {"G729/8000/1", 255}, {"G723/8000/1", 0}, {"PCMU/8000/1", 0}, {"PCMA/8000/1", 0}};
  Engine& engine = Engine::get();
  Events& events = Engine::get().events();
  static inline Kamailio* s_server = nullptr;
  static inline int s_account = -1;
  static inline std::string s_home;
};

TEST_F(G729, EngineListsG729) {
  const auto codecs = engineCodecs();
  EXPECT_NE(std::find(codecs.begin(), codecs.end(), "G729/8000/1"), codecs.end())
      << ::testing::PrintToString(codecs);
  // G.723.1 has no codec library here.
  EXPECT_EQ(std::find(codecs.begin(), codecs.end(), "G723/8000/1"), codecs.end());
}

TEST_F(G729, ProgramDefaultsOfferG729FirstAndReachAG729OnlyCallee) {
  SippUas callee(s_home);
  ASSERT_TRUE(callee.running());
  const int from = events.size();
  const int call = engine.dll_makeCall(s_account, callee.uri().c_str());
  ASSERT_GT(call, 0);
  ASSERT_GE(events.waitFor(stateLine(call, 5), 8s, from), 0)
      << ::testing::PrintToString(events.lines());
  const std::string offer = callee.lastOffer();
  const auto m = offer.find("m=audio ");
  ASSERT_NE(m, std::string::npos) << offer;
  const auto payloads = split(offer.substr(m, offer.find_first_of("\r\n", m) - m));
  ASSERT_GE(payloads.size(), 4u) << offer;
  EXPECT_EQ(payloads[3], "18") << "G.729 first";
  for (std::size_t i = 3; i < payloads.size(); ++i)
    EXPECT_TRUE(payloads[i] != "0" && payloads[i] != "8") << "G.711 is off by default";
  EXPECT_NE(offer.find("a=fmtp:18 annexb=no"), std::string::npos) << offer;
  // Named too, for callees that look for the codec by name.
  EXPECT_NE(offer.find("a=rtpmap:18 G729/8000"), std::string::npos) << offer;
  engine.dll_releaseCall(call);
  EXPECT_GE(events.waitFor(stateLine(call, 6), 8s, from), 0);
}

// The callee is really picky: without G.729 in the offer it refuses.
TEST_F(G729, WithoutG729TheSameCalleeRefuses) {
  SippUas callee(s_home);
  ASSERT_TRUE(callee.running());
  engine.dll_setCodecPriority("G729/8000/1", 0);
  engine.dll_setCodecPriority("PCMU/8000/1", 255);
  const int from = events.size();
  const int call = engine.dll_makeCall(s_account, callee.uri().c_str());
  ASSERT_GT(call, 0);
  EXPECT_GE(events.waitFor(stateLine(call, 6), 8s, from), 0);
  EXPECT_LT(events.waitFor(stateLine(call, 5), 0ms, from), 0) << "connected without G.729";
  EXPECT_NE(callee.messages().find("SIP/2.0 488 Not Acceptable Here"), std::string::npos);
  EXPECT_NE(callee.lastOffer().find("a=rtpmap:0 PCMU/8000"), std::string::npos)
      << callee.lastOffer();
  for (const auto& [codec, priority] : kProgramDefaults)
    engine.dll_setCodecPriority(codec, priority);
}

// Two engines with nothing but G.729: carol sends a 1 kHz tone, bob records
// the call. The tone must come out of the decoder with its frequency.
TEST_F(G729, ToneCrossesAG729OnlyCall) {
  const std::string tone = s_home + "/1000hz.wav";
  wavfiles::writeMono(tone, wavfiles::sine(1000, 20));
  std::vector<std::string> carolOptions = onlyG729();
  carolOptions.insert(carolOptions.end(), {"--play", tone});
  Peer bob(*s_server, "bob", onlyG729());
  Peer carol(*s_server, "carol", carolOptions);
  ASSERT_GE(bob.events().waitFor(registered, 8s), 0);
  ASSERT_GE(carol.events().waitFor(registered, 8s), 0);

  bob.command("call " + s_server->uri("carol"));
  const int at =
      bob.events().waitFor([](const std::string& l) { return l.rfind("called ", 0) == 0; }, 5s);
  ASSERT_GE(at, 0);
  const std::string call = split(bob.events().lines()[static_cast<std::size_t>(at)])[1];
  ASSERT_GE(bob.events().waitFor("state " + call + " 5", 8s), 0)
      << ::testing::PrintToString(bob.events().lines());
  const std::string heard = s_home + "/bob-hears-carol.wav";
  std::this_thread::sleep_for(500ms);
  bob.command("record " + call + " " + heard);
  std::this_thread::sleep_for(2s);
  bob.command("stoprecord");
  std::this_thread::sleep_for(300ms);
  bob.command("release " + call);
  EXPECT_GE(bob.events().waitFor("state " + call + " 6", 8s), 0);

  // Bob's own 440 Hz tone is in the mix too: carol's 1 kHz must stand out
  // from its neighbours, which a broken codec would smear or lose.
  const double at1000 = wavfiles::amplitudeAt(heard, 1000);
  EXPECT_GT(at1000, 1000) << "carol's tone is not heard";
  for (const double other : {700.0, 850.0, 1150.0, 1300.0, 1600.0})
    EXPECT_GT(at1000, 4 * wavfiles::amplitudeAt(heard, other)) << other << " Hz";
}

}  // namespace
