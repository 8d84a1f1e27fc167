// A real call when a sound server runs: the engine plays and records through
// it (a PulseAudio daemon of the test's own, null sink and source) instead
// of files.

#include <gtest/gtest.h>

#include <QProcess>
#include <cstdlib>
#include <filesystem>

#include "SipTestSupport.h"
#include "support/PulseAudioDaemon.h"

using namespace siptest;

namespace {

// The server's playback (sink-inputs) or recording (source-outputs) streams.
int streamCount(const char* kind) {
  QProcess pactl;
  pactl.start(QStringLiteral("pactl"),
              {QStringLiteral("list"), QStringLiteral("short"), QString::fromUtf8(kind)});
  if (!pactl.waitForFinished(5000)) return -1;
  return int(
      QString::fromUtf8(pactl.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts).size());
}

int stateCallId(Events& events, int state, int from) {
  const int at = events.waitFor(
      [state](const std::string& l) {
        const auto words = split(l);
        return words.size() == 3 && words[0] == "state" && words[2] == std::to_string(state);
      },
      8s, from);
  return at < 0 ? -1 : std::stoi(split(events.lines()[static_cast<std::size_t>(at)])[1]);
}

TEST(SoundServerCall, TheCallsAudioGoesThroughTheServer) {
  PulseAudioDaemon daemon;
  if (!daemon.problem().isEmpty())
    GTEST_SKIP() << "no PulseAudio: " << daemon.problem().toStdString();
  ASSERT_EQ(streamCount("sink-inputs"), 0);

  const std::string home = useTempHome("kestrovia-sound-server");
  {
    Kamailio server;
    Engine& engine = Engine::get();
    // The suite runs the engine on files; this test is about the other way.
    ::unsetenv("KESTROVIA_ENGINE_FILE_AUDIO");
    const int account = engine.signIn(server, "alice");
    Peer bob(server, "bob");
    ASSERT_GE(engine.events().waitFor("reg " + std::to_string(account) + " 200", 5s), 0);
    ASSERT_TRUE(bob.registered(8s));
    const int from = engine.events().size();
    const int call = engine.dll_makeCall(account, server.uri("bob").c_str());
    ASSERT_GT(call, 0);
    ASSERT_EQ(stateCallId(engine.events(), 5, from), call);
    // Both ends play and record through the server while the call is up.
    bool streaming = false;
    for (int i = 0; i < 30 && !streaming; ++i) {
      streaming = streamCount("sink-inputs") >= 2 && streamCount("source-outputs") >= 2;
      if (!streaming) std::this_thread::sleep_for(100ms);
    }
    EXPECT_TRUE(streaming) << "sink-inputs " << streamCount("sink-inputs") << ", source-outputs "
                           << streamCount("source-outputs");
    engine.dll_releaseCall(call);
    EXPECT_GE(stateCallId(engine.events(), 6, from), 0);
    engine.dll_shutdown();
  }
  std::filesystem::remove_all(home);
}

}  // namespace
