// A real call through the sandbox, placed the way the program places it: the
// engine start-up provisions from the sandbox and registers 1001 with the
// engine library in this process; the demo peer, a second engine in its own
// process, answers as 2000. After hang-up the program's readers find the
// call in the operator's records, and the caller's credit has fallen. The
// demo peer is an echo test: the caller hears back what it sent.

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "Deployment.h"
#include "SandboxHarness.h"
#include "SoftphoneClient.h"
#include "account/ProvisioningExchange.h"
#include "account/RegistrationState.h"
#include "account/SessionData.h"
#include "app/ExchangeProvisioningSource.h"
#include "calls/CallFailure.h"
#include "engine/EngineCallbacks.h"
#include "engine/EngineLibrary.h"
#include "engine/EngineSetup.h"
#include "engine/EngineStarter.h"
#include "platform/DataFile.h"
#include "platform/DataFolder.h"
#include "platform/Text.h"
#include "settings/CodecLists.h"
#include "support/TempDataHome.h"
#include "support/WavFiles.h"

namespace {

using namespace std::chrono_literals;

// The engine's events, as they arrive on its thread.
class RecordingSink : public EngineEventSink {
 public:
  void onRegistrationState(int, int sipStatus) override { registration = sipStatus; }
  void onCallState(int, int callState) override { state = callState; }
  void onCallIncoming(int, const QByteArray&) override {}
  void onDtmfDigit(int, int) override {}
  void onCallHoldConfirm(int) override {}
  void onCallEndReason(int, int sipStatus, const QByteArray& reasonPhrase) override {
    std::lock_guard lock(m_mutex);
    m_failure = callFailureText(sipStatus, text::fromAnsi(reasonPhrase));
  }
  void onTransferState(int, int) override {}
  QString failure() {
    std::lock_guard lock(m_mutex);
    return m_failure;
  }

  std::atomic<int> registration{0};
  std::atomic<int> state{0};

 private:
  std::mutex m_mutex;
  QString m_failure;
};

// baresip as a gateway's callee: registered with the sandbox, answering every
// call, and speaking only G.711.
class G711Callee {
 public:
  G711Callee(const Sandbox& sandbox, const std::string& user, const std::string& password,
             const std::string& audioFile)
      : m_dir(sandbox.folder().file("baresip-" + user)) {
    std::filesystem::create_directories(m_dir);
    const int sipPort = freeUdpPort();
    int consPort = freeUdpPort();
    // baresip listens on the SIP port and the one above it (TCP, TLS).
    while (consPort == sipPort || consPort == sipPort + 1) consPort = freeUdpPort();
    std::ofstream(m_dir + "/config")
        << "sip_listen 127.0.0.1:" << sipPort << "\nnet_interface 127.0.0.1\n"
        << "audio_source aufile," << audioFile << "\naudio_player aubridge,nil\n"
        << "audio_alert aubridge,nil\nmodule_path /usr/lib/baresip/modules\n"
        << "module g711.so\nmodule aufile.so\nmodule aubridge.so\nmodule cons.so\n"
        << "module account.so\nmodule menu.so\ncons_listen 127.0.0.1:" << consPort << "\n";
    std::ofstream(m_dir + "/accounts")
        << "<sip:" << user << "@127.0.0.1;transport=udp>;auth_pass=" << password
        << ";answermode=auto;outbound=\"sip:127.0.0.1:" << sandbox.sipPort()
        << ";transport=udp\"\n";
    m_process = std::make_unique<ChildProcess>(
        std::vector<std::string>{"baresip", "-f", m_dir, "-4"}, m_dir + "/log");
  }
  bool registered() const { return m_process->log().find("200 OK") != std::string::npos; }
  std::string log() const { return m_process->log(); }

 private:
  std::string m_dir;
  std::unique_ptr<ChildProcess> m_process;
};

// What the caller says, as times in seconds from the start of its audio.
struct Tone {
  double start;
  double seconds;
};
// The peer's turns start when its media is up, which on a loaded machine
// can be a few tenths of a second after the caller's: the words leave room.
constexpr Tone kFirstWords{0.6, 1.0};
constexpr Tone kSecondWords{4.7, 0.5};

// The caller's audio: the two tones in twelve seconds of silence.
std::vector<std::int16_t> callerAudio() {
  std::vector<std::int16_t> samples(8000 * 12, 0);
  for (const Tone& tone : {kFirstWords, kSecondWords}) {
    const auto words = wavfiles::sine(440, tone.seconds);
    std::copy(words.begin(), words.end(), samples.begin() + static_cast<int>(tone.start * 8000));
  }
  return samples;
}

// How long the recording is clearly audible between two times, in seconds.
// A sine wave is above an eighth of its peak 92 % of the time.
double loudSeconds(const wavfiles::PcmWav& recording, double from, double to) {
  if (recording.rate <= 0 || recording.channels <= 0) return 0;
  const double perSecond = recording.rate * recording.channels;
  const auto end = std::min(recording.samples.size(), static_cast<std::size_t>(to * perSecond));
  std::size_t loud = 0;
  for (auto i = static_cast<std::size_t>(from * perSecond); i < end; ++i)
    if (std::abs(recording.samples[i]) > 1000) ++loud;
  return loud / perSecond / 0.92;
}

class SilentStartView : public EngineStartView {
 public:
  void setHeaderText(const QString&) override {}
  void setFooterText(const QString&) override {}
  void refreshCallRecords() override {}
};

class EngineCallTest : public testing::Test {
 protected:
  static constexpr int kEchoSeconds = 2;

  explicit EngineCallTest(Sandbox::Tls tls = Sandbox::Tls::Off) : m_sandbox(tls) {}

  void SetUp() override {
    // The engine this process starts sends this instead of its own tone.
    const std::string playFile = m_sandbox.folder().file("tone-then-silence.wav");
    wavfiles::writeMono(playFile, callerAudio());
    setenv("KESTROVIA_ENGINE_PLAY_FILE", playFile.c_str(), 1);
    datafolder::create();
    datafolder::createMissingFiles();
    enginecallbacks::install(&m_sink);
    ASSERT_TRUE(m_engine.load(QString::fromUtf8(KESTROVIA_ENGINE_LIBRARY)))
        << m_engine.lastError().toStdString();
    ASSERT_TRUE(
        waitUntil([this] { return m_peer.log().find("registered") != std::string::npos; }, 15s))
        << m_peer.log();
  }

  void TearDown() override {
    m_engine.shutdown();
    enginecallbacks::install(nullptr);
  }

  // The main window's start-up from a saved sign-in: provisions, initialises
  // the engine and registers.
  SessionData signIn(const QString& userName, const QString& password) {
    SessionData session;
    session.login = {1, QString(), userName, password};
    EngineStarter(m_engine, m_state, m_provisioning, m_view).StartEngine(session);
    return session;
  }

  // Signs in (as 1001 unless told) and calls the demo peer; the call's id
  // once connected, -1 otherwise.
  int callDemoPeer(SessionData& session, const QString& userName = QStringLiteral("1001"),
                   const QString& password = QStringLiteral("demo1001")) {
    session = signIn(userName, password);
    if (session.accountId < 0) return -1;
    if (!waitUntil([this] { return m_sink.registration == 200; }, 10s)) {
      ADD_FAILURE() << "registration status " << m_sink.registration << "\n"
                    << m_sandbox.kamailioLog();
      return -1;
    }
    // Dialling calls "sip:" + number + "@" + the provisioned registrar.
    const QString callee = QStringLiteral("sip:2000@") + session.provisioning.registrar;
    const int callId = m_engine.makeCall(session.accountId, text::toAnsi(callee));
    if (!waitUntil([this] { return m_sink.state == KESTROVIA_CALL_CONNECTED; }, 15s)) {
      ADD_FAILURE() << "call state " << m_sink.state << "\n" << m_peer.log();
      return -1;
    }
    return callId;
  }

  void hangUp(int callId) {
    m_engine.releaseCall(callId);
    ASSERT_TRUE(waitUntil([this] { return m_sink.state == KESTROVIA_CALL_DISCONNECTED; }, 10s));
  }

  // The peer's engine keeps its storage apart from this process's.
  std::vector<std::string> demoPeerCommand() const {
    return {"env",
            "XDG_DATA_HOME=" + m_sandbox.folder().file("peer-data"),
            KESTROVIA_DEMO_PEER,
            "--library",
            KESTROVIA_ENGINE_LIBRARY,
            "--sip-port",
            std::to_string(m_sandbox.sipPort()),
            "--echo-seconds",
            std::to_string(kEchoSeconds)};
  }

  TempDataHome m_home;
  Sandbox m_sandbox;
  ChildProcess m_peer{demoPeerCommand(), m_sandbox.folder().file("peer.log")};
  SoftphoneClient m_client{m_sandbox.operatorServer().provisioningPort(),
                           m_sandbox.operatorServer().webPort()};
  FakeNetworkFacts m_network;
  FakeMessageBoxService m_messages;
  ProvisioningExchange m_exchange{m_client.provisioningUrl(),
                                  QString::fromUtf8(deployment::kOperatorCode), m_network,
                                  m_messages};
  ExchangeProvisioningSource m_provisioning{m_exchange};
  SilentStartView m_view;
  RegistrationState m_state;
  RecordingSink m_sink;
  EngineLibrary m_engine;
};

TEST_F(EngineCallTest, CallToTheDemoPeerIsRecordedAndBilledToTheCaller) {
  SessionData session;
  const int callId = callDemoPeer(session);
  ASSERT_GE(callId, 0);
  // Billed by the started minute: the call only needs to last a little.
  std::this_thread::sleep_for(500ms);
  hangUp(callId);

  // The hang-up's accounting row may land just after the engine reports it.
  RecordingCallLogView log;
  ASSERT_TRUE(waitUntil(
      [&] {
        log = m_client.lastCalls(QStringLiteral("1001"));
        return !log.rows.empty() && !log.rows.front().endTime.isEmpty();
      },
      5s))
      << m_sandbox.kamailioLog();
  ASSERT_EQ(log.rows.size(), 1u);
  EXPECT_EQ(log.rows.front().number, QStringLiteral("2000"));
  EXPECT_EQ(log.rows.front().amount, QStringLiteral("0.10"));

  auto records = m_client.callRecords(session.provisioning.callRecordsUrl, QStringLiteral("1001"));
  ASSERT_TRUE(records);
  ASSERT_EQ(records->size(), 1u);
  EXPECT_EQ(records->front().number, QStringLiteral("2000"));
  EXPECT_TRUE(records->front().durationCost.endsWith(QStringLiteral(" / 0.10 USD")))
      << records->front().durationCost.toStdString();

  EXPECT_EQ(m_client.balanceLine(QStringLiteral("1001"), QStringLiteral("demo1001")),
            QStringLiteral("Balance :9.90 USD"));
  EXPECT_EQ(m_client.balanceLine(QStringLiteral("2000"), QStringLiteral("demo2000")),
            QStringLiteral("Balance :10.00 USD"))
      << "the caller pays";
  EXPECT_TRUE(m_messages.shown.isEmpty()) << m_messages.shown.join(u'|').toStdString();
  EXPECT_TRUE(m_client.messagesShown().isEmpty());
}

// The caller's recording holds both directions. The peer takes turns of
// kEchoSeconds: it records, plays back, records, plays back. So the caller
// hears its first words after the first turn, and its second words, said
// during the third turn, after that one: each playback is what the caller
// said last, not an earlier turn again nor the playback re-recorded.
TEST_F(EngineCallTest, DemoPeerPlaysBackWhatTheCallerSaid) {
  static_assert(kEchoSeconds == 2, "the caller's words are timed for two-second turns");
  SessionData session;
  const int callId = callDemoPeer(session);
  ASSERT_GE(callId, 0);
  const std::string path = m_sandbox.folder().file("caller.wav");
  m_engine.startRecording(callId, QByteArray::fromStdString(path));
  std::this_thread::sleep_for(8500ms);
  m_engine.stopRecording();
  hangUp(callId);

  const wavfiles::PcmWav recording = wavfiles::read(path);
  ASSERT_GT(recording.rate, 0) << path << " is not a PCM recording";
  struct Expected {
    const char* what;
    double from, to, seconds;
  };
  const Expected table[] = {
      {"first words", 0, 2.0, kFirstWords.seconds},
      {"first words played back", 2.0, 4.4, kFirstWords.seconds},
      {"second words", 4.4, 6.2, kSecondWords.seconds},
      {"second words played back", 6.2, 8.5, kSecondWords.seconds},
  };
  for (const auto& expected : table)
    EXPECT_NEAR(loudSeconds(recording, expected.from, expected.to), expected.seconds, 0.2)
        << expected.what << " between " << expected.from << " and " << expected.to << " s\n"
        << m_peer.log();
}

class EngineTlsCallTest : public EngineCallTest {
 protected:
  EngineTlsCallTest() : EngineCallTest(Sandbox::Tls::On) {}
};

// With encryption provisioned, the program's own start-up signs 1004 in over
// TLS (the SIP server takes 1004 only over TLS), with the server's
// certificate verified against the sandbox's CA, and calls the demo peer
// with SRTP (mandatory).
TEST_F(EngineTlsCallTest, EncryptedSignInRegistersOverTlsAndCalls) {
  SessionData session;
  const int callId = callDemoPeer(session, QStringLiteral("1004"), QStringLiteral("demo1004"));
  ASSERT_GE(callId, 0);
  EXPECT_TRUE(session.provisioning.vpnOn);
  EXPECT_EQ(session.provisioning.proxyAddress,
            QStringLiteral("127.0.0.1:%1").arg(m_sandbox.sipTlsPort()));
  hangUp(callId);
}

}  // namespace

namespace {

// With the codec page's defaults the engine offers G.729 alone, which a
// G.711-only callee refuses: the program learns why. Enabling G.711 on the
// codec page (its lists, its file, its hand-over to a registered engine)
// makes the same call connect.
TEST_F(EngineCallTest, G711OnlyCalleeRefusesTheDefaultsAndConnectsOnceG711IsEnabled) {
  G711Callee callee(m_sandbox, "1003", "demo1003",
                    m_sandbox.folder().file("tone-then-silence.wav"));
  ASSERT_TRUE(waitUntil([&] { return callee.registered(); }, 10s)) << callee.log();
  SessionData session = signIn(QStringLiteral("1001"), QStringLiteral("demo1001"));
  ASSERT_TRUE(waitUntil([this] { return m_sink.registration == 200; }, 10s));
  const QByteArray uri = text::toAnsi(QStringLiteral("sip:1003@") + session.provisioning.registrar);

  m_engine.makeCall(session.accountId, uri);
  ASSERT_TRUE(waitUntil([this] { return m_sink.state == KESTROVIA_CALL_DISCONNECTED; }, 10s));
  EXPECT_EQ(m_sink.failure(), QStringLiteral("Call failed: 488 Not Acceptable Here"))
      << callee.log();

  CodecLists page;
  page.load(std::nullopt, m_engine.codecs());
  const qsizetype ulaw = page.disabled().indexOf(QStringLiteral("G711 uLaw"));
  ASSERT_GE(ulaw, 0) << page.disabled().join(u' ').toStdString();
  page.enable({static_cast<int>(ulaw)});
  for (auto row = page.enabled().size() - 1; row > 0; --row) page.raise({static_cast<int>(row)});
  ASSERT_EQ(page.enabled().front(), QStringLiteral("G711 uLaw"));
  ASSERT_TRUE(datafile::replaceExisting(datafolder::filePath(datafolder::kCodecFile),
                                        codecpriorities::encode(page.toFile())));
  enginesetup::applyCodecPriorities(m_engine);

  m_sink.state = 0;
  const int callId = m_engine.makeCall(session.accountId, uri);
  ASSERT_TRUE(waitUntil([this] { return m_sink.state == KESTROVIA_CALL_CONNECTED; }, 10s))
      << "state " << m_sink.state << ", " << m_sink.failure().toStdString() << "\n"
      << callee.log();
  hangUp(callId);
}

}  // namespace
