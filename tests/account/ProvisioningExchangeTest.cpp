/*
 * Tests ProvisioningExchange, which builds a form-encoded body from the hardware address, a
 * version and a code, posts it over HTTP, descrambles the reply and parses it into a
 * configuration. A ScriptedServer plays back scripted reply pieces and records the bytes it
 * received. FakeMessageBoxService collects every message the exchange shows. lastExchange() keeps
 * the request text, header text and unscrambled body of the latest exchange for inspection.
 */
#include <gtest/gtest.h>

#include "QtPrinting.h"
#include "ScriptedServer.h"
#include "account/ProvisioningExchange.h"
#include "support/FakeServices.h"

namespace {

using Script = ScriptedServer::Script;

// Turns plain reply text into the bytes the server sends. Because the exchange is expected to give
// back the plain text, applying Descramble twice must restore the input.
QByteArray scrambled(QByteArray bytes) {
  Request::Descramble(bytes.data(), bytes.size());
  return bytes;
}

class ProvisioningExchangeTest : public testing::Test {
 protected:
  // Every exchange uses the code kestrovi and the fixture's shared fakes, so messages collects
  // what all exchanges in a test show.
  ProvisioningExchange exchangeWith(const QString& url) {
    return ProvisioningExchange(url, QStringLiteral("kestrovi"), network, messages);
  }
  FakeNetworkFacts network;
  FakeMessageBoxService messages;
};

// The hardware address becomes six upper-case hex pairs joined by dashes; the three bytes FF FE 0A
// are padded with zero bytes to FF-FE-0A-00-00-00.
TEST_F(ProvisioningExchangeTest, BodyCarriesAddressVersionAndCode) {
  EXPECT_EQ(exchangeWith(QString()).requestBody(),
            QStringLiteral("&sunzwnux=00-1A-2B-3C-4D-5E&vmyyehkq=1.0.7&tvnxsvts=kestrovi"));
  network.hardwareAddress = QByteArray::fromHex("FFfe0a");
  EXPECT_EQ(exchangeWith(QString()).requestBody(),
            QStringLiteral("&sunzwnux=FF-FE-0A-00-00-00&vmyyehkq=1.0.7&tvnxsvts=kestrovi"));
}

TEST_F(ProvisioningExchangeTest, PostsTheBodyAndParsesTheUnscrambledReply) {
  const QByteArray reply =
      "<registrarip>sip.example</registrarip><newkey>012-340</newkey>"
      "<vpn>on</vpn><keep>30</keep><email>e@x</email>";
  ScriptedServer server(Script({"HTTP/1.0 200 OK\r\n\r\n", scrambled(reply)}));
  auto exchange = exchangeWith(server.url());
  const auto result = exchange.RequestConfiguration();
  ASSERT_TRUE(result.has_value());
  const QByteArray received = server.received();
  EXPECT_TRUE(received.startsWith("POST / HTTP/1.0\r\n"));
  // Content-Length 60 is the body length: three 10-character field prefixes, plus 17 for the
  // address, 5 for the version and 8 for the code.
  EXPECT_TRUE(
      received.endsWith("Content-Length: 60\r\nHost: 127.0.0.1\r\n"
                        "Content-Type: application/x-www-form-urlencoded\r\n\r\n"
                        "&sunzwnux=00-1A-2B-3C-4D-5E&vmyyehkq=1.0.7&tvnxsvts=kestrovi"));
  EXPECT_EQ(result->registrar, QStringLiteral("sip.example"));
  // Key groups are read as numbers, so 012 gives 12, and the absent third group gives 0.
  EXPECT_EQ(result->keyNumbers, (std::array<int, 3>{12, 340, 0}));
  EXPECT_EQ(result->email, QStringLiteral("e@x"));
  EXPECT_EQ(exchange.lastExchange().body, QString::fromLatin1(reply));
  EXPECT_EQ(exchange.lastExchange().headerText, QStringLiteral("HTTP/1.0 200 OK\r\n\r\n"));
  EXPECT_TRUE(messages.shown.isEmpty());
}

struct DeadCase {
  const char* name;
  std::vector<QByteArray> pieces;
};

class ProvisioningNoReplyTest : public ProvisioningExchangeTest,
                                public testing::WithParamInterface<DeadCase> {};

// A reply of headers with no body counts as no answer, as does a connection closed before any
// byte. Either way no configuration comes back and the message is shown exactly once.
TEST_P(ProvisioningNoReplyTest, ShowsServerNotRespondingOnce) {
  ScriptedServer server(Script(GetParam().pieces));
  auto exchange = exchangeWith(server.url());
  EXPECT_FALSE(exchange.RequestConfiguration().has_value());
  EXPECT_EQ(messages.shown, QStringList{QStringLiteral("Server is not responding")});
}

INSTANTIATE_TEST_SUITE_P(Replies, ProvisioningNoReplyTest,
                         testing::Values(DeadCase{"EmptyBody", {"HTTP/1.0 200 OK\r\n\r\n"}},
                                         DeadCase{"ClosedAtOnce", {}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProvisioningExchangeTest, UnreachableServiceShowsServerNotResponding) {
  auto exchange =
      exchangeWith(QStringLiteral("http://127.0.0.1:%1").arg(ScriptedServer::closedPort()));
  EXPECT_FALSE(exchange.RequestConfiguration().has_value());
  EXPECT_EQ(messages.shown, QStringList{QStringLiteral("Server is not responding")});
  // Without a connection no request was recorded, so requestText stays empty.
  EXPECT_TRUE(exchange.lastExchange().requestText.isEmpty());
}

// The engine start-up sends the same request but decides itself what a
// failure means.
TEST_F(ProvisioningExchangeTest, SendProvisioningRequestShowsNoMessage) {
  ScriptedServer server(Script({"HTTP/1.0 200 OK\r\n\r\n", scrambled("<vpn>on</vpn>")}));
  auto reachable = exchangeWith(server.url());
  EXPECT_TRUE(reachable.SendProvisioningRequest());
  EXPECT_EQ(reachable.lastExchange().body, QStringLiteral("<vpn>on</vpn>"));
  auto unreachable =
      exchangeWith(QStringLiteral("http://127.0.0.1:%1").arg(ScriptedServer::closedPort()));
  // The result tells only whether the server answered; neither outcome adds to messages.
  EXPECT_FALSE(unreachable.SendProvisioningRequest());
  EXPECT_TRUE(messages.shown.isEmpty());
}

}  // namespace
