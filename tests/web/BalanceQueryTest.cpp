/*
 * Tests the balance lookup in two ways. A parameterized table checks how balanceText turns a raw
 * reply into display text. Fixture tests run QueryBalance against a ScriptedServer and check the
 * form body sent. RecordingBalanceView logs each view call in order, so the tests assert the exact
 * sequence shown.
 */
#include <gtest/gtest.h>

#include "QtPrinting.h"
#include "ScriptedServer.h"
#include "support/FakeServices.h"
#include "web/BalanceQuery.h"

namespace {

using Script = ScriptedServer::Script;

struct BalanceCase {
  const char* reply;
  const char* shown;
};

class BalanceTextTest : public testing::TestWithParam<BalanceCase> {};

TEST_P(BalanceTextTest, DependsOnTheKindOfAccount) {
  EXPECT_EQ(BalanceQuery::balanceText(QString::fromUtf8(GetParam().reply)),
            QString::fromUtf8(GetParam().shown));
}

// "postpaid#" is checked before "prepaid#", and every occurrence of the prefix is removed
// ("prepaid#1prepaid#2" gives 12). Surrounding whitespace is trimmed. A bare word without '#' is
// kept whole. Other replies use the "Balance: " form, which is empty when no balance tag is found.
INSTANTIATE_TEST_SUITE_P(
    Replies, BalanceTextTest,
    testing::Values(BalanceCase{"postpaid#12.40", "Amount Used :12.40 Euro"},
                    BalanceCase{"prepaid#3.10", "Balance :3.10 USD"},
                    BalanceCase{" \r\n prepaid#3.10\r\n\t", "Balance :3.10 USD"},
                    BalanceCase{"prepaid#postpaid#1", "Amount Used :prepaid#1 Euro"},
                    BalanceCase{"postpaid", "Amount Used :postpaid Euro"},
                    BalanceCase{"prepaid#1prepaid#2", "Balance :12 USD"},
                    BalanceCase{"<balance>7.5</balance>", "Balance: 7.5 USD"},
                    BalanceCase{"nothing here", "Balance:  USD"},
                    BalanceCase{"", "Balance:  USD"}));

class RecordingBalanceView : public BalanceView {
 public:
  void setBalanceText(const QString& text) override {
    calls.append(QStringLiteral("balance ") + text);
  }
  void showBalanceHeaderAndFooter() override { calls.append(QStringLiteral("show lines")); }
  void setStatusText(const QString& text) override {
    calls.append(QStringLiteral("status ") + text);
  }
  QStringList calls;
};

// Produces the bytes the server sends. The first test expects the query to turn them back into the
// original text.
QByteArray scrambled(QByteArray bytes) {
  Request::Descramble(bytes.data(), bytes.size());
  return bytes;
}

class BalanceQueryTest : public testing::Test {
 protected:
  // Cuts off the HTTP headers at the first blank line; the body is what follows it.
  QByteArray receivedBody(const ScriptedServer& server) {
    const QByteArray received = server.received();
    return received.mid(received.indexOf("\r\n\r\n") + 4);
  }
  FakeNetworkFacts network;
  RecordingBalanceView view;
};

TEST_F(BalanceQueryTest, SendsTheSubscriberAndShowsTheUnscrambledReply) {
  ScriptedServer server(Script({"HTTP/1.0 200 OK\r\n\r\n" + scrambled("prepaid#3.10\r\n")}));
  BalanceQuery query(server.url(), QStringLiteral("balancer"), network, view);
  query.QueryBalance(QStringLiteral("alice"), QStringLiteral("secret"));
  // The hardware address 001A2B3C4D5E from FakeNetworkFacts is sent dash-separated, and the fields
  // go in this fixed order.
  EXPECT_EQ(receivedBody(server),
            "sunzwnux=00-1A-2B-3C-4D-5E&vmyyehkq=1.0.7&xyhttbhv=alice&znwdgagf=secret"
            "&tvnxsvts=balancer");
  EXPECT_EQ(view.calls,
            QStringList({QStringLiteral("balance Balance :3.10 USD"), QStringLiteral("show lines"),
                         QStringLiteral("status Ready : alice")}));
  EXPECT_EQ(query.lastExchange().body, QStringLiteral("prepaid#3.10\r\n"));
}

TEST_F(BalanceQueryTest, FormCharactersInCredentialsCannotSplitTheBody) {
  ScriptedServer server(Script({"HTTP/1.0 200 OK\r\n\r\n"}));
  BalanceQuery query(server.url(), QStringLiteral("balancer"), network, view);
  query.QueryBalance(QStringLiteral("a b"), QStringLiteral("p&w=1+%é"));
  // Each form character is percent-encoded: space to %20, & to %26, = to %3D, + to %2B, % to %25,
  // and é to its UTF-8 bytes %C3%A9.
  EXPECT_TRUE(receivedBody(server).contains("&xyhttbhv=a%20b&znwdgagf=p%26w%3D1%2B%25%C3%A9&"));
}

TEST_F(BalanceQueryTest, UnreachableServiceShowsAnEmptyBalance) {
  // Nothing listens on closedPort. The failed exchange shows the same text as an empty reply, and
  // the view still gets all three calls.
  const QString url = QStringLiteral("http://127.0.0.1:%1").arg(ScriptedServer::closedPort());
  BalanceQuery query(url, QStringLiteral("balancer"), network, view);
  query.QueryBalance(QStringLiteral("bob"), QStringLiteral("pw"));
  EXPECT_EQ(view.calls,
            QStringList({QStringLiteral("balance Balance:  USD"), QStringLiteral("show lines"),
                         QStringLiteral("status Ready : bob")}));
}

}  // namespace
