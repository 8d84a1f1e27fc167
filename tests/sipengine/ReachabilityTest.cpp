// Always reachable: a registered engine rides out a server outage longer than
// its refresh interval (one 408 to the program, then 200 again, no restart),
// and registers again at once when the network changes or the machine
// resumes. The whole program runs in a network namespace of its own when the
// machine allows it, so addresses can be added and removed.

#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "SipTestSupport.h"

using namespace siptest;
using Clock = std::chrono::steady_clock;

namespace {

bool run(const std::string& command) {
  return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

long long millisecondsSince(Clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

class Reachability : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    s_ownNetwork = ::unshare(CLONE_NEWNET) == 0 && run("ip link set lo up");
    s_home = useTempHome("kestrovia-reachability");
    s_server = new Kamailio;
  }
  static void TearDownTestSuite() {
    delete s_server;
    std::filesystem::remove_all(s_home);
  }
  void TearDown() override {
    engine.dll_shutdown();
    events.clear();
  }
  // alice, refreshing every `rereg` s, waiting `rtrp` s for each answer.
  void signIn(int rereg, int rtrp) {
    engine.dll_init(20, 0);
    engine.dll_setSIPEncryptionConfiguration2(0, "");
    const std::string uri = s_server->uri("alice");
    m_account = engine.dll_registerAccount(uri.c_str(), uri.c_str(), "*", "alice", "alice-pw",
                                           nullptr, 1, rereg, rtrp, 0);
    ASSERT_GE(events.waitFor(line(200), 5s), 0);
  }
  std::string line(int status) const {
    return "reg " + std::to_string(m_account) + " " + std::to_string(status);
  }
  // Time from `change` to the next 200, or -1.
  long long reRegistration(const std::function<bool()>& change) {
    const int from = events.size();
    const auto start = Clock::now();
    if (!change()) return -1;
    if (events.waitFor(line(200), 5s, from) < 0) return -1;
    return millisecondsSince(start);
  }

  Engine& engine = Engine::get();
  Events& events = Engine::get().events();
  int m_account = -1;
  static inline Kamailio* s_server = nullptr;
  static inline std::string s_home;
  static inline bool s_ownNetwork = false;
};

TEST_F(Reachability, AnOutageLongerThanTheRefreshIsRiddenOut) {
  signIn(30, 2);
  const pid_t enginePidBefore = enginePid();
  s_server->pause();
  // The refresh (due within the 30 s) goes unanswered: the program hears it once.
  const int offline = events.waitFor(line(408), 40s);
  ASSERT_GE(offline, 0) << ::testing::PrintToString(events.lines());
  // Retries meanwhile (a try of up to 4 s every 5 s) stay unanswered too.
  std::this_thread::sleep_for(8s);
  const auto resumed = Clock::now();
  s_server->resume();
  const int back = events.waitFor(line(200), 10s, offline + 1);
  ASSERT_GE(back, 0) << ::testing::PrintToString(events.lines());
  RecordProperty("reregistration_after_outage_ms", std::to_string(millisecondsSince(resumed)));
  std::printf("registered again %lld ms after the server came back\n", millisecondsSince(resumed));
  const auto lines = events.lines();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), line(408)), 1)
      << ::testing::PrintToString(lines);
  EXPECT_EQ(enginePid(), enginePidBefore) << "the engine was restarted";
}

TEST_F(Reachability, AServerThatWasGoneIsRegisteredWithAgainSoonAfterItReturns) {
  signIn(30, 2);
  s_server->down();
  const int offline = events.waitFor(line(408), 40s);
  ASSERT_GE(offline, 0) << ::testing::PrintToString(events.lines());
  std::this_thread::sleep_for(8s);
  const auto back = Clock::now();
  s_server->up();
  ASSERT_GE(events.waitFor(line(200), 10s, offline + 1), 0)
      << ::testing::PrintToString(events.lines());
  RecordProperty("reregistration_after_server_returned_ms",
                 std::to_string(millisecondsSince(back)));
  std::printf("registered again %lld ms after the server was back\n", millisecondsSince(back));
}

TEST_F(Reachability, ANetworkChangeRegistersAgainAtOnce) {
  if (!s_ownNetwork)
    GTEST_SKIP() << "no network namespace of our own here (unshare(CLONE_NEWNET) refused): "
                    "addresses cannot be changed safely";
  signIn(600, 3);  // the next refresh is minutes away
  const struct {
    const char* what;
    const char* command;
  } changes[] = {
      {"address added", "ip addr add 10.213.0.1/32 dev lo"},
      {"address removed", "ip addr del 10.213.0.1/32 dev lo"},
      {"default route added", "ip route add default dev lo"},
      {"default route removed", "ip route del default dev lo"},
  };
  for (const auto& change : changes) {
    const long long ms = reRegistration([&] { return run(change.command); });
    EXPECT_GE(ms, 0) << change.what << ": no new registration";
    RecordProperty(std::string("reregistration_after_") + change.what, std::to_string(ms));
    std::printf("%s: registered again after %lld ms\n", change.what, ms);
  }
}

TEST_F(Reachability, AResumeFromSuspendRegistersAgainAtOnce) {
  // A bus of our own stands in for the system bus and its logind.
  FILE* daemon =
      ::popen("dbus-daemon --session --fork --print-address=1 --print-pid=1 2>/dev/null", "r");
  char address[512] = {}, pid[32] = {};
  if (!daemon || !std::fgets(address, sizeof address, daemon) ||
      !std::fgets(pid, sizeof pid, daemon)) {
    if (daemon) ::pclose(daemon);
    GTEST_SKIP() << "dbus-daemon cannot be started here";
  }
  ::pclose(daemon);
  std::string bus = address;
  bus.erase(bus.find_last_not_of("\r\n") + 1);
  ::setenv("DBUS_SYSTEM_BUS_ADDRESS", bus.c_str(), 1);
  signIn(600, 3);
  // The engine connects to the bus as it starts: give its match a moment.
  std::this_thread::sleep_for(300ms);
  const long long ms = reRegistration([&] {
    return run("dbus-send --bus=" + bus +
               " --type=signal /org/freedesktop/login1 "
               "org.freedesktop.login1.Manager.PrepareForSleep boolean:false");
  });
  ::unsetenv("DBUS_SYSTEM_BUS_ADDRESS");
  ::kill(std::atoi(pid), SIGTERM);
  EXPECT_GE(ms, 0) << "no new registration after the resume signal";
  RecordProperty("reregistration_after_resume_ms", std::to_string(ms));
  std::printf("resume: registered again after %lld ms\n", ms);
}

}  // namespace
