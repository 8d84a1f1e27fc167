// The recent calls panel's tree from the operator's records and the local
// log, and calling a listed number back.

#include <gtest/gtest.h>

#include <vector>

#include "history/RecentCalls.h"

// Readable failure messages for Qt texts.
inline void PrintTo(const QString& text, std::ostream* out) {
  *out << '"' << text.toStdString() << '"';
}

namespace {

// Stands in for the panel's host: the two flags decide what OnCallBack may do, and the lists keep
// every number dialled and every message shown, in order.
class RecordingHost : public RecentCallsHost {
 public:
  bool selectedLineBusy() const override { return busy; }
  bool isRegistered() const override { return registered; }
  void dialNumber(const QString& number) override { dialled.append(number); }
  void showMessage(const QString& text) override { messages.append(text); }

  bool busy = false;
  bool registered = true;
  QStringList dialled;
  QStringList messages;
};

// Reduces one level of the tree to its texts, in order, so a whole level can be compared in one
// expectation.
QStringList texts(const std::vector<CallTreeItem>& items) {
  QStringList result;
  for (const auto& item : items) result.append(item.text);
  return result;
}

// Every local log entry gets this same time, so the order in the tree can only come from the order
// of the LogCall calls.
const QDateTime kNoon(QDate(2026, 12, 6), QTime(12, 0, 0));

class RecentCallsTest : public ::testing::Test {
 protected:
  RecordingHost host;
  // Declared after host, so the host exists when RecentCalls is constructed with it.
  RecentCalls recent{host};
};

TEST_F(RecentCallsTest, RecordsGoUnderDialedCallsWithTheFirstOnTop) {
  const std::vector<CallRecordsEntry> records{
      {"2000", "2026-12-06", "10:00:00", "00:01:10 / 0.20 USD"},
      {"2001", "2026-12-05", "09:00:00", ""},
  };
  recent.RefreshServerCalls(records);
  const auto& top = recent.tree().topLevel();
  EXPECT_EQ(texts(top), QStringList({"Dialed Calls", "Received Calls", "Missed Calls"}));
  ASSERT_EQ(texts(top[0].children), QStringList({"2000", "2001"}));
  // A non-empty duration field marks the call answered; its tooltip shows the number as the name,
  // since the record carries no name.
  EXPECT_EQ(top[0].children[0].picture, CallTreeItem::kAnswered);
  EXPECT_EQ(top[0].children[0].tooltip,
            "\nName              2000\nNumber          2000\nDate                 "
            "2026-12-06\nDuration          00:01:10 / 0.20 USD\nComments     Answered Call\n");
  // The second record's empty duration field makes it unanswered, and its tooltip leaves out the
  // Duration line.
  EXPECT_EQ(top[0].children[1].picture, CallTreeItem::kUnanswered);
  EXPECT_EQ(top[0].children[1].tooltip,
            "\nName              2001\nNumber          2001\nDate                 "
            "2026-12-05\nComments        Unanswered Call\n");
}

// The operator books placed calls only: what was received or missed here is
// shown from the local log, and survives every rebuild.
TEST_F(RecentCallsTest, RebuildKeepsTheLocalReceivedAndMissedCalls) {
  // A first build before anything is logged, so the refresh below is a rebuild over a tree that
  // already exists.
  recent.RefreshServerCalls({});
  recent.log().LogCall("300", "00:00:09", CallType::Received, kNoon, "10");
  recent.log().LogCall("301", "", CallType::Missed, kNoon, "10");
  recent.log().LogCall("302", "", CallType::Missed, kNoon, "10");
  const std::vector<CallRecordsEntry> records{{"2000", "2026-12-06", "10:00:00", ""}};
  // Operator records replace only the dialled category; the received and missed calls logged here
  // are kept.
  recent.RefreshServerCalls(records);
  const auto& top = recent.tree().topLevel();
  EXPECT_EQ(texts(top[0].children), QStringList({"2000"}));
  EXPECT_EQ(texts(top[1].children), QStringList({"300"}));
  // Both missed calls share one time, and 302, logged after 301, is listed above it.
  EXPECT_EQ(texts(top[2].children), QStringList({"302", "301"}));
}

TEST_F(RecentCallsTest, WithoutOperatorRecordsTheLocalDialledCallsAreShown) {
  // With no operator records, the dialled category is filled from the local log, last logged on
  // top, whether or not the call had a duration.
  recent.log().LogCall("400", "", CallType::Dialled, kNoon, "10");
  recent.log().LogCall("401", "00:00:02", CallType::Dialled, kNoon, "10");
  recent.RefreshServerCalls({});
  EXPECT_EQ(texts(recent.tree().topLevel()[0].children), QStringList({"401", "400"}));
}

TEST_F(RecentCallsTest, CallBackDialsTheSelectedNumber) {
  EXPECT_EQ(recent.OnCallBack("2000"), RecentCalls::CallBackResult::Dialled);
  EXPECT_EQ(host.dialled, QStringList{"2000"});
  EXPECT_TRUE(host.messages.isEmpty());
}

TEST_F(RecentCallsTest, CallBackIsRefusedDuringACallAndWhenNotRegistered) {
  host.busy = true;
  EXPECT_EQ(recent.OnCallBack("2000"), RecentCalls::CallBackResult::Refused);
  host.busy = false;
  host.registered = false;
  EXPECT_EQ(recent.OnCallBack("2000"), RecentCalls::CallBackResult::Refused);
  // Each refusal shows its own message, in the order the two refusals happened.
  EXPECT_EQ(host.messages, QStringList({"Multiple calls are not allowed in the application",
                                        "You are not Registered"}));
  EXPECT_TRUE(host.dialled.isEmpty());
}

TEST(RecentCallsSelection, OnlyACallItemIsACall) {
  const struct {
    QString text;
    RecentCalls::ItemKind kind;
  } cases[] = {
      {QString(), RecentCalls::ItemKind::Category},
      {"Dialed Calls", RecentCalls::ItemKind::Category},
      {"Received Calls", RecentCalls::ItemKind::Category},
      {"Missed Calls", RecentCalls::ItemKind::Category},
      {"2000", RecentCalls::ItemKind::Call},
  };
  // Classification goes by text alone: the empty text and the three headings are categories, and
  // anything else is a call.
  for (const auto& c : cases)
    EXPECT_EQ(RecentCalls::itemKind(c.text), c.kind) << c.text.toStdString();
}

TEST(RecentCallsSelection, CardTitleFollowsTheSelectedItem) {
  EXPECT_EQ(RecentCalls::cardTitle(QStringLiteral("Missed Calls")), "UnAnswered Call");
  EXPECT_EQ(RecentCalls::cardTitle(QStringLiteral("Received Calls")), "Answered Call");
  // Every other text, a heading, a number or the empty text, falls back to the dialled title.
  for (const QString& other :
       {QStringLiteral("Dialed Calls"), QStringLiteral("5551234"), QString()})
    EXPECT_EQ(RecentCalls::cardTitle(other), "Dialed Call");
}

}  // namespace
