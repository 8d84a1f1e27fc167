// A caller who names themselves with markup, through sipp, the engine
// process and Kestrovia.so: the engine hands the program the whole remote
// address, and the program's reading of it keeps only the number.

#include <gtest/gtest.h>

#include <QProcess>
#include <QStringList>
#include <cstdlib>
#include <filesystem>

#include "SipTestSupport.h"
#include "calls/CallerUri.h"

using namespace siptest;

namespace {

// Every test in this suite shares one temporary home and one Kamailio server, created once before
// the first test and torn down after the last.
class CallerName : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    s_home = useTempHome("kestrovia-caller-name");
    s_server = new Kamailio;
  }
  static void TearDownTestSuite() {
    // The server is deleted before its home is removed.
    delete s_server;
    std::filesystem::remove_all(s_home);
  }

  Engine& engine = Engine::get();
  Events& events = Engine::get().events();
  static inline Kamailio* s_server = nullptr;
  static inline std::string s_home;
};

TEST_F(CallerName, MarkupInTheDisplayNameLeavesOnlyTheNumber) {
  // The engine listens on its own known port, so sipp can send its INVITE straight to the engine
  // rather than through the server.
  const int sipPort = freeUdpPort();
  const int account = engine.signIn(*s_server, "alice", sipPort);
  ASSERT_GE(events.waitFor("reg " + std::to_string(account) + " 200", 5s), 0);
  // Later waits start at this index, so only events that come after the registration can match.
  const int from = events.size();

  QProcess sipp;
  // sipp plays the markup-caller scenario once (-m 1) from a separate free port, without reading
  // stdin, and gives up after 15 s.
  sipp.start(
      QStringLiteral("sipp"),
      {QStringLiteral("-sf"), QStringLiteral(KESTROVIA_MARKUP_CALLER_XML), QStringLiteral("-s"),
       QStringLiteral("alice"), QStringLiteral("-m"), QStringLiteral("1"), QStringLiteral("-i"),
       QStringLiteral("127.0.0.1"), QStringLiteral("-p"), QString::number(freeUdpPort()),
       QStringLiteral("-timeout"), QStringLiteral("15s"), QStringLiteral("-nostdin"),
       QStringLiteral("127.0.0.1:%1").arg(sipPort)});
  ASSERT_TRUE(sipp.waitForStarted(5000));

  // This waits up to 8 s for the first event line that starts with "incoming ".
  const int at =
      events.waitFor([](const std::string& l) { return l.rfind("incoming ", 0) == 0; }, 8s, from);
  ASSERT_GE(at, 0) << ::testing::PrintToString(events.lines());
  const std::string line = events.lines()[static_cast<std::size_t>(at)];
  const std::vector<std::string> fields = split(line);
  ASSERT_GE(fields.size(), 3u);
  // The remote address is everything after the second space, so a display name that holds spaces
  // stays whole. For "incoming 3 <rest>", fields[1] is "3" and remote is "<rest>".
  const std::string remote = line.substr(line.find(' ', line.find(' ') + 1) + 1);
  // The engine must pass the markup through untouched; it is CallerUri::number that has to reduce
  // the same text to "6666".
  EXPECT_NE(remote.find("<img src=/dev/zero>"), std::string::npos) << remote;
  EXPECT_EQ(CallerUri::number(QString::fromStdString(remote)), QStringLiteral("6666")) << remote;

  // Refusing with 486 ends sipp's single call, so its scenario can finish and its exit code can be
  // checked.
  engine.dll_answerCall(std::stoi(fields[1]), 486);
  ASSERT_TRUE(sipp.waitForFinished(20000));
  EXPECT_EQ(sipp.exitCode(), 0) << sipp.readAllStandardOutput().toStdString()
                                << sipp.readAllStandardError().toStdString();
  engine.dll_shutdown();
}

}  // namespace
