// Kamailio with the sandbox configuration, driven by bare SIP messages:
// digest registration against the operator's account table, a call routed
// between two registered subscribers, and its accounting as the operator
// service then reports it.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "SandboxHarness.h"
#include "SipUserAgent.h"
#include "SoftphoneClient.h"

namespace {

// Every test gets a fresh Sandbox and a client aimed at its operator ports. m_sandbox is declared
// before m_client, so it is built first; this matters because the client's initializer reads the
// sandbox's ports.
class SipServerTest : public testing::Test {
 protected:
  RecordingCallLogView lastCalls(const char* user) {
    return m_client.lastCalls(QString::fromLatin1(user));
  }

  std::vector<CallRecordsEntry> callRecords(const char* user) {
    // A failed fetch collapses into an empty vector, so a caller cannot tell a failed fetch from a
    // page with no records.
    const QString page = m_client.webUrl() + QStringLiteral("/callRecords.jsp?subscriberId=u1s1er");
    return m_client.callRecords(page, QString::fromLatin1(user))
        .value_or(std::vector<CallRecordsEntry>{});
  }

  QString balance(const char* user, const char* password) {
    return m_client.balanceLine(QString::fromLatin1(user), QString::fromLatin1(password));
  }

  Sandbox m_sandbox;
  SoftphoneClient m_client{m_sandbox.operatorServer().provisioningPort(),
                           m_sandbox.operatorServer().webPort()};
};

// `status` is the final SIP status expected once the agent has answered at most one challenge.
// `name` labels the test instance.
struct RegistrationCase {
  const char* name;
  const char* userName;
  const char* password;
  int status;
};

class SipRegistrationTest : public SipServerTest,
                            public testing::WithParamInterface<RegistrationCase> {};

// An empty answer means no final response came within the agent's bounded waits; the Kamailio log
// is printed to show why.
TEST_P(SipRegistrationTest, DigestAgainstTheAccountTable) {
  SipUserAgent agent(GetParam().userName, GetParam().password, m_sandbox.sipPort());
  auto answer = agent.registerBinding();
  ASSERT_TRUE(answer) << m_sandbox.kamailioLog();
  EXPECT_EQ(answer->status(), GetParam().status);
}

// Makes gtest print a parameter by its name rather than as raw bytes.
void PrintTo(const RegistrationCase& registration, std::ostream* out) { *out << registration.name; }

// Each param.name becomes the test's name suffix, so every name must be unique and a valid
// identifier.
INSTANTIATE_TEST_SUITE_P(
    Accounts, SipRegistrationTest,
    testing::Values(RegistrationCase{"Subscriber", "1001", "demo1001", 200},
                    RegistrationCase{"DemoPeer", "2000", "demo2000", 200},
                    RegistrationCase{"WrongPassword", "1001", "demo1002", 401},
                    RegistrationCase{"UnknownUser", "4711", "demo1001", 401},
                    // Right password, but not over TLS.
                    RegistrationCase{"TlsOnlyAccountOverUdp", "1004", "demo1004", 403}),
    [](const testing::TestParamInfo<RegistrationCase>& info) { return info.param.name; });

// Both subscribers register first, so the proxy has a contact to route the INVITE to.
TEST_F(SipServerTest, AnsweredCallIsRoutedAccountedAndBilled) {
  SipUserAgent caller("1001", "demo1001", m_sandbox.sipPort());
  SipUserAgent callee("1002", "demo1002", m_sandbox.sipPort());
  ASSERT_EQ(caller.registerBinding().value_or(SipMessage{}).status(), 200);
  ASSERT_EQ(callee.registerBinding().value_or(SipMessage{}).status(), 200);

  // The callee answers on its own thread because caller.invite blocks until a final response
  // arrives. The thread answers the INVITE and then the BYE, and is joined before the BYE's answer
  // is checked.
  std::thread answering([&callee] {
    if (auto invite = callee.awaitRequest("INVITE")) callee.respond(*invite, 200, "OK");
    if (auto bye = callee.awaitRequest("BYE")) callee.respond(*bye, 200, "OK");
  });
  auto answer = caller.invite("1002");
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->status(), 200);
  caller.acknowledge(*answer);
  auto hungUp = caller.hangUp(*answer);
  answering.join();
  ASSERT_TRUE(hungUp) << m_sandbox.kamailioLog();
  EXPECT_EQ(hungUp->status(), 200);

  RecordingCallLogView calls;
  // The call-log row may appear after hangUp returns. The loop polls until the first row has an
  // end time, which shows the call has been closed.
  ASSERT_TRUE(waitUntil(
      [&] {
        calls = lastCalls("1001");
        return !calls.rows.empty() && !calls.rows.front().endTime.isEmpty();
      },
      std::chrono::seconds(5)))
      << m_sandbox.kamailioLog();
  EXPECT_EQ(calls.rows.front().number, QStringLiteral("1002"));
  EXPECT_EQ(calls.rows.front().amount, QStringLiteral("0.10"));
  auto records = callRecords("1001");
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records.front().number, QStringLiteral("1002"));
  // The caller starts at 10.00 and loses exactly the 0.10 charged above, giving 9.90.
  EXPECT_EQ(balance("1001", "demo1001"), QStringLiteral("Balance :9.90 USD"));
  EXPECT_EQ(balance("1002", "demo1002"), QStringLiteral("Balance :10.00 USD"))
      << "the callee pays nothing";
}

// In this fresh sandbox 1002 never registers, so the proxy answers 404. The attempt is still
// recorded, with an empty durationCost and an unchanged balance.
TEST_F(SipServerTest, CallToAnAbsentSubscriberIsAccountedAsUnanswered) {
  SipUserAgent caller("1003", "demo1003", m_sandbox.sipPort());
  ASSERT_EQ(caller.registerBinding().value_or(SipMessage{}).status(), 200);
  auto answer = caller.invite("1002");
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->status(), 404);

  std::vector<CallRecordsEntry> records;
  ASSERT_TRUE(waitUntil(
      [&] {
        records = callRecords("1003");
        return !records.empty();
      },
      std::chrono::seconds(5)))
      << m_sandbox.kamailioLog();
  EXPECT_EQ(records.front().number, QStringLiteral("1002"));
  EXPECT_EQ(records.front().durationCost, QString());
  EXPECT_EQ(balance("1003", "demo1003"), QStringLiteral("Balance :10.00 USD"));
}

// The agent never registers. Its one digest retry uses the wrong password, so the final answer is
// the second 407.
TEST_F(SipServerTest, UnauthenticatedCallIsChallengedAndNotRouted) {
  SipUserAgent stranger("1001", "wrong", m_sandbox.sipPort());
  auto answer = stranger.invite("1002");
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->status(), 407);
  RecordingCallLogView calls = lastCalls("1001");
  EXPECT_TRUE(calls.rows.empty());
  EXPECT_TRUE(calls.statusText.isEmpty()) << "the list is found, and empty";
}

}  // namespace
