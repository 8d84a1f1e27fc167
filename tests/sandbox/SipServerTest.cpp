// Kamailio with the sandbox configuration, driven by bare SIP messages:
// digest registration against the operator's account table, a call routed
// between two registered subscribers, and its accounting as the operator
// service then reports it.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "SandboxHarness.h"
#include "SipUserAgent.h"
#include "SoftphoneWire.h"

namespace {

class SipServerTest : public testing::Test {
 protected:
  std::string lastCalls(const std::string& user) {
    auto reply =
        getLikeSoftphone(m_sandbox.operatorServer().webPort(),
                         "/softphoneRequest.jsp?actionId=retrieveLastCalls&subscriberId=" + user);
    return reply ? reply->body : "";
  }

  std::string callRecordsPage(const std::string& user) {
    auto reply = getLikeSoftphone(m_sandbox.operatorServer().webPort(),
                                  "/callRecords.jsp?subscriberId=" + user);
    return reply ? reply->body : "";
  }

  std::string balance(const std::string& user, const std::string& password) {
    auto reply = postLikeSoftphone(m_sandbox.operatorServer().provisioningPort(),
                                   "sunzwnux=00-00-00-00-00-00&vmyyehkq=1.0.7&xyhttbhv=" + user +
                                       "&znwdgagf=" + password + "&tvnxsvts=balancer");
    return reply ? reply->body : "";
  }

  Sandbox m_sandbox;
};

struct RegistrationCase {
  const char* name;
  const char* userName;
  const char* password;
  int status;
};

class SipRegistrationTest : public SipServerTest,
                            public testing::WithParamInterface<RegistrationCase> {};

TEST_P(SipRegistrationTest, DigestAgainstTheAccountTable) {
  SipUserAgent agent(GetParam().userName, GetParam().password, m_sandbox.sipPort());
  auto answer = agent.registerBinding();
  ASSERT_TRUE(answer) << m_sandbox.kamailioLog();
  EXPECT_EQ(answer->status(), GetParam().status);
}

void PrintTo(const RegistrationCase& registration, std::ostream* out) { *out << registration.name; }

INSTANTIATE_TEST_SUITE_P(Accounts, SipRegistrationTest,
                         testing::Values(RegistrationCase{"Subscriber", "1001", "demo1001", 200},
                                         RegistrationCase{"DemoPeer", "2000", "demo2000", 200},
                                         RegistrationCase{"WrongPassword", "1001", "demo1002", 401},
                                         RegistrationCase{"UnknownUser", "4711", "demo1001", 401}),
                         [](const testing::TestParamInfo<RegistrationCase>& info) {
                           return info.param.name;
                         });

TEST_F(SipServerTest, AnsweredCallIsRoutedAccountedAndBilled) {
  SipUserAgent caller("1001", "demo1001", m_sandbox.sipPort());
  SipUserAgent callee("1002", "demo1002", m_sandbox.sipPort());
  ASSERT_EQ(caller.registerBinding().value_or(SipMessage{}).status(), 200);
  ASSERT_EQ(callee.registerBinding().value_or(SipMessage{}).status(), 200);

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

  std::string calls;
  ASSERT_TRUE(
      waitUntil([&] { return (calls = lastCalls("1001")).find("<endtime>2") != std::string::npos; },
                std::chrono::seconds(5)))
      << calls << m_sandbox.kamailioLog();
  EXPECT_EQ(extractTag(calls, "originaldestinationalias"), "1002");
  EXPECT_EQ(extractTag(calls, "callamount"), "0.10");
  EXPECT_EQ(extractTag(callRecordsPage("1001"), "number"), "1002");
  EXPECT_EQ(balance("1001", "demo1001"), "prepaid#9.90");
  EXPECT_EQ(balance("1002", "demo1002"), "prepaid#10.00") << "the callee pays nothing";
}

TEST_F(SipServerTest, CallToAnAbsentSubscriberIsAccountedAsUnanswered) {
  SipUserAgent caller("1003", "demo1003", m_sandbox.sipPort());
  ASSERT_EQ(caller.registerBinding().value_or(SipMessage{}).status(), 200);
  auto answer = caller.invite("1002");
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->status(), 404);

  std::string page;
  ASSERT_TRUE(waitUntil(
      [&] { return (page = callRecordsPage("1003")).find("<call>") != std::string::npos; },
      std::chrono::seconds(5)))
      << page << m_sandbox.kamailioLog();
  EXPECT_EQ(extractTag(page, "number"), "1002");
  EXPECT_EQ(extractTag(page, "durationCost"), "");
  EXPECT_EQ(balance("1003", "demo1003"), "prepaid#10.00");
}

TEST_F(SipServerTest, UnauthenticatedCallIsChallengedAndNotRouted) {
  SipUserAgent stranger("1001", "wrong", m_sandbox.sipPort());
  auto answer = stranger.invite("1002");
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->status(), 407);
  EXPECT_EQ(lastCalls("1001"), "<status>true</status>");
}

}  // namespace
