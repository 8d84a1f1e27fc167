// A real call through the sandbox, placed the way the program places it: the
// engine start-up provisions from the sandbox and registers 1001 with the
// engine library in this process; the demo peer, a second engine in its own
// process, answers as 2000. After hang-up the program's readers find the
// call in the operator's records, and the caller's credit has fallen.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "Deployment.h"
#include "SandboxHarness.h"
#include "SoftphoneClient.h"
#include "app/ExchangeProvisioningSource.h"
#include "engine/EngineCallbacks.h"
#include "engine/EngineLibrary.h"
#include "engine/EngineStarter.h"
#include "engine/RegistrationState.h"
#include "engine/SessionData.h"
#include "platform/DataFolder.h"
#include "platform/Text.h"
#include "signin/ProvisioningExchange.h"
#include "support/TempDataHome.h"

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

  std::atomic<int> registration{0};
  std::atomic<int> state{0};
};

class SilentStartView : public EngineStartView {
 public:
  void setHeaderText(const QString&) override {}
  void setFooterText(const QString&) override {}
  void refreshCallRecords() override {}
};

class EngineCallTest : public testing::Test {
 protected:
  void SetUp() override {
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

  // The peer's engine keeps its storage apart from this process's.
  std::vector<std::string> demoPeerCommand() const {
    return {"env",
            "XDG_DATA_HOME=" + m_sandbox.folder().file("peer-data"),
            KESTROVIA_DEMO_PEER,
            "--library",
            KESTROVIA_ENGINE_LIBRARY,
            "--sip-port",
            std::to_string(m_sandbox.sipPort())};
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
  SessionData session = signIn(QStringLiteral("1001"), QStringLiteral("demo1001"));
  ASSERT_GE(session.accountId, 0);
  ASSERT_TRUE(waitUntil([this] { return m_sink.registration == 200; }, 10s))
      << "registration status " << m_sink.registration << "\n"
      << m_sandbox.kamailioLog();

  // Dialling calls "sip:" + number + "@" + the provisioned registrar.
  const QString callee = QStringLiteral("sip:2000@") + session.provisioning.registrar;
  const int callId = m_engine.makeCall(session.accountId, text::toAnsi(callee));
  ASSERT_TRUE(waitUntil([this] { return m_sink.state == KESTROVIA_CALL_CONNECTED; }, 15s))
      << "call state " << m_sink.state << "\n"
      << m_peer.log();
  // Billed by the started minute: the call only needs to last a little.
  std::this_thread::sleep_for(500ms);
  m_engine.releaseCall(callId);
  ASSERT_TRUE(waitUntil([this] { return m_sink.state == KESTROVIA_CALL_DISCONNECTED; }, 10s));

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

}  // namespace
