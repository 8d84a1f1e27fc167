// Registration results, the library's life cycle and bad input, against a
// real Kamailio.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "SipTestSupport.h"

using namespace siptest;

namespace {

// Shares one Kamailio and one temporary HOME across the whole suite. TearDown shuts the engine
// down and clears the event log after every test, even a failed one, so the next test starts with
// no engine and no old lines to match.
class Registration : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // HOME and XDG_DATA_HOME are set before the server and any engine start, so everything they
    // write lands under this folder. EngineFilesLiveUnderTheDataFolder relies on this.
    s_home = useTempHome("kestrovia-home");
    s_server = new Kamailio;
  }
  static void TearDownTestSuite() {
    delete s_server;
    std::filesystem::remove_all(s_home);
  }
  void TearDown() override {
    engine.dll_shutdown();
    // Without the clear, a waitFor that starts at index 0 could match a "reg" line left over from
    // an earlier test.
    engine.events().clear();
  }
  static Kamailio& server() { return *s_server; }
  Engine& engine = Engine::get();
  Events& events = Engine::get().events();
  static inline Kamailio* s_server = nullptr;
  static inline std::string s_home;
};

TEST_F(Registration, RegistersWith200) {
  // signIn uses the password "<user>-pw", a 600 s refresh and a 3 s answer time-out. It returns
  // the account id, or -1.
  const int account = engine.signIn(server(), "alice");
  ASSERT_GT(account, 0);
  EXPECT_GE(events.waitFor("reg " + std::to_string(account) + " 200", 5s), 0);
}

TEST_F(Registration, WrongPasswordIs401Or403) {
  const int account = engine.signIn(server(), "alice", 0, "not-the-password");
  ASSERT_GT(account, 0);
  // Either refusal status is accepted; the lambda compares each logged line against both.
  const int at = events.waitFor(
      [&](const std::string& l) {
        return l == "reg " + std::to_string(account) + " 401" ||
               l == "reg " + std::to_string(account) + " 403";
      },
      5s);
  EXPECT_GE(at, 0);
  // After the refusal, no 200 may follow within 300 ms.
  EXPECT_LT(events.waitFor("reg " + std::to_string(account) + " 200", 300ms), 0);
}

TEST_F(Registration, UnknownUserIs404) {
  // The server's database only holds alice, bob, carol, dave and erin, so mallory is unknown to
  // it.
  const int account = engine.signIn(server(), "mallory", 0, "x");
  ASSERT_GT(account, 0);
  EXPECT_GE(events.waitFor("reg " + std::to_string(account) + " 404", 5s), 0)
      << ::testing::PrintToString(events.lines());
}

TEST_F(Registration, UnknownServerIs408AfterTheTimeout) {
  engine.dll_init(20, 0);
  // freeUdpPort gives a port that nothing is bound to, so the REGISTER is never answered.
  const std::string uri = "sip:alice@127.0.0.1:" + std::to_string(freeUdpPort());
  const auto started = std::chrono::steady_clock::now();
  // rtrp = 2: the answer time-out in seconds.
  const int account = engine.dll_registerAccount(uri.c_str(), uri.c_str(), "*", "alice", "alice-pw",
                                                 nullptr, 1, 600, 2, 0);
  ASSERT_GT(account, 0);
  EXPECT_GE(events.waitFor("reg " + std::to_string(account) + " 408", 6s), 0);
  // Taking less than 5 s shows that the 408 came from the 2 s answer time-out and not from a
  // longer wait.
  EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);
}

TEST_F(Registration, ShutdownTwiceThenInitAgainRegisters) {
  int account = engine.signIn(server(), "bob");
  ASSERT_GE(events.waitFor("reg " + std::to_string(account) + " 200", 5s), 0);
  engine.dll_shutdown();
  // The second shutdown must do nothing.
  engine.dll_shutdown();
  // enginePid looks in /proc for a child of this process with the engine's name.
  EXPECT_EQ(enginePid(), -1);  // no engine process is left behind
  events.clear();
  account = engine.signIn(server(), "bob");
  EXPECT_GE(events.waitFor("reg " + std::to_string(account) + " 200", 5s), 0);
}

TEST_F(Registration, ShutdownAndInitFromInsideACallback) {
  std::atomic<int> phase{0};
  // onReg calls regHook after it has logged the line, on the library's thread.
  engine.regHook = [&](int, int status) {
    if (status != 200) return;
    if (phase == 0) {
      engine.dll_shutdown();  // from the library's own reader thread
      phase = 1;
    }
  };
  const int account = engine.signIn(server(), "alice");
  ASSERT_GE(events.waitFor("reg " + std::to_string(account) + " 200", 5s), 0);
  // Polls for up to 3 s (300 × 10 ms) until the callback has run its shutdown.
  for (int i = 0; i < 300 && phase == 0; ++i) std::this_thread::sleep_for(10ms);
  // The lambda holds a reference to the local phase, which ends with this test, while the Engine
  // singleton lives on. The hook must be cleared here.
  engine.regHook = nullptr;
  EXPECT_EQ(phase, 1);
  EXPECT_EQ(enginePid(), -1);
  events.clear();
  const int again = engine.signIn(server(), "alice");
  EXPECT_GE(events.waitFor("reg " + std::to_string(again) + " 200", 5s), 0);
}

TEST_F(Registration, EngineFilesLiveUnderTheDataFolder) {
  const int account = engine.signIn(server(), "carol");
  ASSERT_GE(events.waitFor("reg " + std::to_string(account) + " 200", 5s), 0);
  // XDG_DATA_HOME is s_home + "/data" (see useTempHome), so the engine keeps its files under
  // data/Kestrovia/engine.
  EXPECT_TRUE(std::filesystem::is_directory(s_home + "/data/Kestrovia/engine"));
  // Every entry in HOME must be the data folder. For any other folder, its contents are listed in
  // the failure message.
  for (const auto& entry : std::filesystem::directory_iterator(s_home)) {
    std::string inside;
    if (entry.is_directory())
      for (const auto& f : std::filesystem::recursive_directory_iterator(entry.path()))
        inside += f.path().string() + " ";
    EXPECT_EQ(entry.path().filename(), "data")
        << "unexpected file in home: " << entry.path() << " " << inside;
  }
}

TEST_F(Registration, ReportsCodecs) {
  const int account = engine.signIn(server(), "alice");
  ASSERT_GT(account, 0);
  const int count = engine.dll_getNumOfCodecs();
  ASSERT_GT(count, 0);
  bool pcmu = false;
  char buffer[64];
  for (int i = 0; i < count; ++i) {
    ASSERT_GT(engine.dll_getCodec(i, buffer, sizeof buffer), 0);
    if (std::string(buffer) == "PCMU/8000/1") pcmu = true;
  }
  EXPECT_TRUE(pcmu);
  // An index equal to the count, a negative index, a 2-byte buffer that is too small for the name
  // and a null buffer must each give -1.
  EXPECT_EQ(engine.dll_getCodec(count, buffer, sizeof buffer), -1);
  EXPECT_EQ(engine.dll_getCodec(-1, buffer, sizeof buffer), -1);
  EXPECT_EQ(engine.dll_getCodec(0, buffer, 2), -1);
  EXPECT_EQ(engine.dll_getCodec(0, nullptr, 64), -1);
  // Unknown codec ids and 0 priorities are taken safely.
  engine.dll_setCodecPriority("G723/8000/1", 0);
  engine.dll_setCodecPriority("G729/8000/1", 255);
  engine.dll_setCodecPriority(nullptr, 3);
  engine.dll_setCodecPriority("", 3);
  // Setting priorities must neither add nor remove codecs.
  EXPECT_EQ(engine.dll_getNumOfCodecs(), count);
}

TEST_F(Registration, BadInputBeforeInitAndAfterShutdown) {
  // Before dll_init: nothing happens, nothing crashes.
  EXPECT_EQ(engine.dll_makeCall(1, "sip:bob@127.0.0.1"), -1);
  engine.dll_releaseCall(42);
  engine.dll_holdCall(42);
  engine.dll_retrieveCall(42);
  engine.dll_answerCall(42, 200);
  engine.dll_xferCall(42, "sip:x@y");
  engine.dll_dialDtmf(42, "1", 1);
  engine.dll_callConference(42);
  engine.dll_callRecording_start(42, "/tmp/x.wav");
  engine.dll_callRecording_stop();
  EXPECT_EQ(
      engine.dll_registerAccount(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 1, 0, 0, 0),
      -1);
  engine.dll_shutdown();

  // An earlier shutdown must not stop a later init from working.
  const int account = engine.signIn(server(), "dave");
  ASSERT_GE(events.waitFor("reg " + std::to_string(account) + " 200", 5s), 0);
  // Unknown ids, null and empty strings.
  engine.dll_releaseCall(424242);
  engine.dll_holdCall(-1);
  engine.dll_retrieveCall(0);
  engine.dll_answerCall(424242, 200);
  engine.dll_xferCall(424242, nullptr);
  engine.dll_dialDtmf(424242, nullptr, 1);
  engine.dll_dialDtmf(424242, "", 1);
  engine.dll_callRecording_start(424242, nullptr);
  engine.dll_callConference(424242);
  EXPECT_EQ(engine.dll_makeCall(account, nullptr), -1);
  EXPECT_EQ(engine.dll_makeCall(account, ""), -1);
  // 999 has not been handed out as an account id here.
  EXPECT_EQ(engine.dll_makeCall(999, "sip:bob@127.0.0.1"), -1);  // unknown account
  EXPECT_EQ(
      engine.dll_registerAccount("not a uri", "also not", "*", "dave", "x", nullptr, 1, 0, 0, 0),
      -1);
  // Called while an engine is already running. Afterwards the codec query must still answer from
  // the first engine.
  engine.dll_init(20, 0);  // a second init is refused, not a second engine
  // The engine is still there and answers.
  EXPECT_GT(engine.dll_getNumOfCodecs(), 0);
  engine.dll_shutdown();
  // After shutdown, even a valid earlier account id is refused.
  EXPECT_EQ(engine.dll_makeCall(account, "sip:bob@127.0.0.1"), -1);
}

TEST_F(Registration, MissingEngineFailsInitCleanly) {
  // The old value is kept so it can be restored after the init. An unset variable comes back set
  // to the empty string.
  const char* saved = std::getenv("KESTROVIA_ENGINE_PATH");
  const std::string keep = saved ? saved : "";
  ::setenv("KESTROVIA_ENGINE_PATH", "/nonexistent/kestrovia-engine", 1);
  engine.dll_init(20, 0);
  ::setenv("KESTROVIA_ENGINE_PATH", keep.c_str(), 1);
  const std::string uri = server().uri("alice");
  // With no engine process behind it, registration fails with -1 instead of blocking.
  EXPECT_EQ(engine.dll_registerAccount(uri.c_str(), uri.c_str(), "*", "alice", "alice-pw", nullptr,
                                       1, 600, 3, 0),
            -1);
  engine.dll_shutdown();
  // Shutting down twice after a failed init must also do nothing.
  engine.dll_shutdown();
}

}  // namespace
