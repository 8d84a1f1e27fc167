/*
 * Tests ServerCallLog against a ScriptedServer that answers each connection with one canned HTTP
 * reply. Most tests build a log aimed at the server's URL, call OnShow with a user name, then
 * check three things: the request bytes the server kept, the rows and status text captured by a
 * recording view, and the messages caught by a fake message box service. Reply bodies are
 * assembled from data() records, and row() predicts the row each one should produce. A
 * parameterised suite covers parsing edge cases; other tests cover the hundred-record cap,
 * resetting between shows and a failed connection.
 */
#include <gtest/gtest.h>

#include "QtPrinting.h"
#include "ScriptedServer.h"
#include "support/FakeServices.h"
#include "web/ServerCallLog.h"

namespace {

using Script = ScriptedServer::Script;

// Flattens each row to start|end|duration|amount|number and appends status texts in call order.
// clearRows really empties the list, so a seeded stale row that survives shows that ServerCallLog
// never cleared the view.
class RecordingCallLogView : public ServerCallLogView {
 public:
  void clearRows() override { rows.clear(); }
  void addRow(const ServerCallEntry& entry) override {
    rows.append(
        QStringList{entry.startTime, entry.endTime, entry.duration, entry.amount, entry.number}
            .join(u'|'));
  }
  void setStatusText(const QString& text) override { status.append(text); }
  QStringList rows;
  QStringList status;
};

// Every field except the number is fixed, so data("7") must come back as row("7"), that is
// "s|e|60|0.1|7".
QByteArray data(const QByteArray& number) {
  return "<data><originaldestinationalias>" + number +
         "</originaldestinationalias><starttime>s</starttime><endtime>e</endtime>"
         "<callduration>60</callduration><callamount>0.1</callamount></data>\r\n";
}

QString row(const QString& number) { return QStringLiteral("s|e|60|0.1|") + number; }

class ServerCallLogTest : public testing::Test {
 protected:
  // The server only lives inside this call, so its request bytes are copied into received before
  // it is destroyed.
  void show(const QByteArray& body) {
    ScriptedServer server(Script({ScriptedServer::httpReply(body)}));
    ServerCallLog log(server.url(), messages, view);
    log.OnShow(QStringLiteral("alice"));
    received = server.received();
  }
  FakeMessageBoxService messages;
  RecordingCallLogView view;
  QByteArray received;
};

TEST_F(ServerCallLogTest, AsksForTheLastCallsOfTheUser) {
  show("<status>true</status>");
  EXPECT_TRUE(received.startsWith(
      "GET /softphoneRequest.jsp?actionId=retrieveLastCalls&subscriberId=alice HTTP/1."));
}

// Space, & and = must arrive as %20, %26 and %3D. Unencoded, "&x=1" would reach the server as a
// separate query parameter.
TEST_F(ServerCallLogTest, TheUserNameGoesPercentEncoded) {
  ScriptedServer server(Script({ScriptedServer::httpReply("<status>true</status>")}));
  ServerCallLog log(server.url(), messages, view);
  log.OnShow(QStringLiteral("al ice&x=1"));
  EXPECT_TRUE(server.received().startsWith(
      "GET /softphoneRequest.jsp?actionId=retrieveLastCalls&subscriberId=al%20ice%26x%3D1 "
      "HTTP/1."));
}

struct LogCase {
  const char* name;
  QByteArray body;
  QStringList rows;
  QStringList status;
};

class ServerCallLogReplyTest : public ServerCallLogTest,
                               public testing::WithParamInterface<LogCase> {};

TEST_P(ServerCallLogReplyTest, ListsTheseRows) {
  // The stale row must vanish on every reply, including the not-found cases that expect no rows at
  // all.
  view.rows = QStringList{QStringLiteral("stale row")};
  show(GetParam().body);
  EXPECT_EQ(view.rows, GetParam().rows);
  EXPECT_EQ(view.status, GetParam().status);
  EXPECT_TRUE(messages.shown.isEmpty());
}

QByteArray manyRecords(int count) {
  QByteArray body = "<status>true</status>";
  for (int i = 0; i < count; ++i) body += data(QByteArray::number(i));
  return body;
}

// Expected when the body lacks <status>true</status>, whether the status is missing or false.
const QStringList kNotFound{QStringLiteral("Call Log Not Found")};

// CR LF pairs are stripped before parsing, so "<sta\r\ntus>" still matches and "12\r\n3" reads as
// 123. Missing fields give empty columns, as in "||||123". A record without a number ends the
// list, so record 3 after it is dropped.
INSTANTIATE_TEST_SUITE_P(
    Replies, ServerCallLogReplyTest,
    testing::Values(LogCase{"TwoRecords",
                            "<status>true</status>" + data("1") + data("2"),
                            {row(QStringLiteral("1")), row(QStringLiteral("2"))},
                            {}},
                    LogCase{"LineBreaksInsideTagsRemoved",
                            "<sta\r\ntus>true</status><data><originaldestinationalias>12\r\n3"
                            "</originaldestinationalias></data>",
                            {QStringLiteral("||||123")},
                            {}},
                    LogCase{"NoStatusTrue", data("1"), {}, kNotFound},
                    LogCase{"StatusFalse", "<status>false</status>" + data("1"), {}, kNotFound},
                    LogCase{"StatusTrueWithoutData", "<status>true</status>", {}, {}},
                    LogCase{"RecordWithoutNumberEndsTheList",
                            "<status>true</status>" + data("1") +
                                "<data><starttime>x</starttime></data>" + data("3"),
                            {row(QStringLiteral("1"))},
                            {}},
                    LogCase{"UnclosedRecordReadsNothing",
                            "<status>true</status><data><originaldestinationalias>1"
                            "</originaldestinationalias>",
                            {},
                            {}},
                    LogCase{"RepeatedOpeningTagRemovedFromTheField",
                            "<status>true</status><data><originaldestinationalias>1"
                            "<originaldestinationalias>2</originaldestinationalias></data>",
                            {QStringLiteral("||||12")},
                            {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The body holds 105 records numbered 0 to 104. readRecords returns 100, and slot 99 holds "99",
// so the first hundred are kept in order.
TEST(ServerCallLogRecords, AtMostOneHundredAreStored) {
  ServerCallLog::Slots table;
  EXPECT_EQ(ServerCallLog::readRecords(QString::fromLatin1(manyRecords(105)), table), 100);
  EXPECT_EQ(table[99].number, QStringLiteral("99"));
}

// After three records, the second reply carries one. entries()[1] being empty shows the stored
// slots are reset, not just the view.
TEST_F(ServerCallLogTest, ShowEmptiesTheRecordsOfTheLastShowFirst) {
  ScriptedServer server(Script({ScriptedServer::httpReply(manyRecords(3))}));
  ServerCallLog log(server.url(), messages, view);
  log.OnShow(QStringLiteral("alice"));
  ASSERT_EQ(view.rows.size(), 3);
  server.setScript(Script({ScriptedServer::httpReply("<status>true</status>" + data("9"))}));
  log.OnShow(QStringLiteral("alice"));
  EXPECT_EQ(view.rows, QStringList{row(QStringLiteral("9"))});
  EXPECT_TRUE(log.entries()[1].number.isEmpty());
}

// No listener on closedPort, so the fetch fails: the stale row is cleared and both messages appear
// in this order.
TEST_F(ServerCallLogTest, FailedFetchShowsTheMessagesAndAnEmptyList) {
  view.rows = QStringList{QStringLiteral("stale row")};
  const QString url = QStringLiteral("http://127.0.0.1:%1").arg(ScriptedServer::closedPort());
  ServerCallLog log(url, messages, view);
  log.OnShow(QStringLiteral("alice"));
  EXPECT_TRUE(view.rows.isEmpty());
  EXPECT_EQ(messages.shown, QStringList({QStringLiteral("Received Exception from OpenURL()"),
                                         QStringLiteral("Error in OpenURL")}));
}

}  // namespace
