/*
 * Checks CallRecords, which turns a call-detail page into a table of entries and builds the page's
 * address from a user name. Pages are built from the call() helper, one <call> element per line,
 * sometimes behind an XML prologue. readPage() parses such text directly, while FetchCallRecords()
 * first fetches it from a ScriptedServer and then parses it. The parameterised cases fix where
 * reading stops: after twenty calls, at a call without a number, at an unclosed or stray tag, and
 * on duplicates. Failures are recorded by the FakeMessageBoxService, whose list of shown messages
 * the tests compare.
 */
#include <gtest/gtest.h>

#include "QtPrinting.h"
#include "ScriptedServer.h"
#include "support/FakeServices.h"
#include "web/CallRecords.h"

namespace {

using Script = ScriptedServer::Script;

// Builds one <call> element with a fixed time and duration/cost, so only the number and date vary
// and a duplicate comes from repeating a number.
QString call(const QString& number, const QString& date = QStringLiteral("2026-12-01")) {
  return QStringLiteral(
             "<call><number>%1</number><callStartDate>%2</callStartDate>"
             "<callStartTime>10:00</callStartTime><durationCost>60/0.10</durationCost>"
             "</call>\r\n")
      .arg(number, date);
}

// Numbers start at 100, so calls(3) yields 100, 101 and 102, which matches numberRange(100, 3).
QString calls(int count) {
  QString text;
  for (int i = 0; i < count; ++i) text += call(QString::number(100 + i));
  return text;
}

const QString kPrologue = QStringLiteral("<?xml version=\"1.0\"?><Response><Status>ok</Status>");

// Lists only the first count() numbers, because entries() can hold further slots with stale
// values, as EntriesPastTheCountKeepOlderValues shows.
QStringList numbers(const CallRecords& records) {
  QStringList list;
  for (int i = 0; i < records.count(); ++i) list.append(records.entries()[i].number);
  return list;
}

class CallRecordsTest : public testing::Test {
 protected:
  FakeMessageBoxService messages;
  CallRecords records{messages};
};

TEST_F(CallRecordsTest, ReadsTheFieldsOfEachCall) {
  // Leading blank space and the XML prologue before the first <call> must not get in the way of
  // reading the fields.
  records.readPage(QStringLiteral("\r\n  ") + kPrologue +
                   call(QStringLiteral("555"), QStringLiteral("d1")) +
                   QStringLiteral("</Response>\r\n"));
  ASSERT_EQ(records.count(), 1);
  const CallRecordsEntry& entry = records.entries()[0];
  EXPECT_EQ(entry.number, QStringLiteral("555"));
  EXPECT_EQ(entry.startDate, QStringLiteral("d1"));
  EXPECT_EQ(entry.startTime, QStringLiteral("10:00"));
  EXPECT_EQ(entry.durationCost, QStringLiteral("60/0.10"));
}

struct PageCase {
  const char* name;
  QString page;
  QStringList numbers;
};

class CallRecordsPageTest : public CallRecordsTest, public testing::WithParamInterface<PageCase> {};

TEST_P(CallRecordsPageTest, ReadsTheseNumbers) {
  records.readPage(GetParam().page);
  EXPECT_EQ(numbers(records), GetParam().numbers);
}

QStringList numberRange(int first, int count) {
  QStringList list;
  for (int i = 0; i < count; ++i) list.append(QString::number(first + i));
  return list;
}

// Case names become test names. With 25 calls only 100 to 119 are read. The sequence 1, 2, 1 reads
// as 1, 2. In NumberInsidePrologueNotRead the text from <?xml up to </Status> counts as prologue,
// so the <number>9</number> inside it is dropped with it and only 100 remains.
INSTANTIATE_TEST_SUITE_P(
    Pages, CallRecordsPageTest,
    testing::Values(
        PageCase{"TwentyOfTwentyFive", calls(25), numberRange(100, 20)},
        PageCase{"IdenticalCallsCountOnce",
                 call(QStringLiteral("1")) + call(QStringLiteral("2")) + call(QStringLiteral("1")),
                 {QStringLiteral("1"), QStringLiteral("2")}},
        PageCase{"CallWithoutNumberEndsTheReading",
                 call(QStringLiteral("1")) + QStringLiteral("<call><x/></call>") +
                     call(QStringLiteral("2")),
                 {QStringLiteral("1")}},
        PageCase{"MissingClosingTagEndsTheReading",
                 call(QStringLiteral("1")) + QStringLiteral("<call><number>2</number>"),
                 {QStringLiteral("1")}},
        PageCase{"StrayClosingTagEndsTheReading",
                 QStringLiteral("</call>") + call(QStringLiteral("1")),
                 {}},
        PageCase{"PrologueRemoved", kPrologue + calls(2), numberRange(100, 2)},
        PageCase{"NumberInsidePrologueNotRead",
                 QStringLiteral("<?xml?><call><number>9</number></call></Status>") + calls(1),
                 numberRange(100, 1)},
        PageCase{"Empty", QString(), {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The second, shorter page resets count() to 1 and overwrites slot 0, while slots 1 and 2 still
// hold 101 and 102 from the first page.
TEST_F(CallRecordsTest, EntriesPastTheCountKeepOlderValues) {
  records.readPage(calls(3));
  records.readPage(call(QStringLiteral("7")));
  EXPECT_EQ(records.count(), 1);
  EXPECT_EQ(records.entries()[0].number, QStringLiteral("7"));
  EXPECT_EQ(records.entries()[2].number, QStringLiteral("102"));
}

// The template holds the placeholder u1s1er twice, in the path and in the query, and both are
// replaced.
TEST(CallRecordsAddress, EveryPlaceholderTakesTheUserName) {
  EXPECT_EQ(CallRecords::pageAddress(QStringLiteral("http://h/u1s1er/cdr?u=u1s1er"),
                                     QStringLiteral("alice")),
            QStringLiteral("http://h/alice/cdr?u=alice"));
}

// A user name is typed text: it must not add path parts or query fields.
TEST(CallRecordsAddress, TheUserNameIsPercentEncoded) {
  // Each of &, =, /, space and # is escaped (& as %26, space as %20), while the template's own
  // &k=1 stays as it is.
  EXPECT_EQ(CallRecords::pageAddress(QStringLiteral("http://h/cdr?u=u1s1er&k=1"),
                                     QStringLiteral("a&k=2/../x y#")),
            QStringLiteral("http://h/cdr?u=a%26k%3D2%2F..%2Fx%20y%23&k=1"));
}

TEST_F(CallRecordsTest, FetchesThePageOfTheUser) {
  ScriptedServer server(Script({ScriptedServer::httpReply(calls(2).toUtf8())}));
  // The template ends in ?user=u1s1er, so the request line shows the name was put in before
  // sending.
  ASSERT_TRUE(records.FetchCallRecords(server.url(QStringLiteral("/cdr?user=u1s1er")),
                                       QStringLiteral("alice")));
  EXPECT_TRUE(server.received().startsWith("GET /cdr?user=alice HTTP/1."));
  EXPECT_EQ(numbers(records), numberRange(100, 2));
  EXPECT_TRUE(messages.shown.isEmpty());
}

TEST_F(CallRecordsTest, FailedFetchShowsItsMessagesAndKeepsTheEntries) {
  records.readPage(calls(2));
  // closedPort() names a port nothing listens on, so the connection is refused at once.
  const QString url = QStringLiteral("http://127.0.0.1:%1/").arg(ScriptedServer::closedPort());
  EXPECT_FALSE(records.FetchCallRecords(url, QStringLiteral("alice")));
  // Two messages arrive in order, first the CDR-specific text and then the generic OpenURL error,
  // and the entries read before survive the failure.
  EXPECT_EQ(
      messages.shown,
      QStringList({QStringLiteral("Unable to fetch the CDR details,Please contact your support"),
                   QStringLiteral("Error in OpenURL")}));
  EXPECT_EQ(numbers(records), numberRange(100, 2));
}

}  // namespace
