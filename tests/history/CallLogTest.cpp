// The local call log: what each finished call adds, how the lists and the
// tree are kept to the "Number of Calls" setting, and the saved bytes.

#include <gtest/gtest.h>

#include "calls/LineRecord.h"
#include "history/CallLog.h"
#include "platform/Archive.h"

// Readable failure messages for Qt texts.
inline void PrintTo(const QString& text, std::ostream* out) {
  *out << '"' << text.toStdString() << '"';
}

namespace {

// Every entry in these tests uses this time. Its asctime text, "Sun Dec  6 21:07:03 2026" followed
// by a newline, appears in the expected tooltips and bytes.
const QDateTime kEvening(QDate(2026, 12, 6), QTime(21, 7, 3));

// Keeps the list's order, which the tests show to be oldest first.
QStringList numbers(const std::vector<CallLogEntry>& entries) {
  QStringList result;
  for (const auto& entry : entries) result.append(entry.number);
  return result;
}

// Keeps the tree's order, which the tests show to be newest first.
QStringList texts(const std::vector<CallTreeItem>& items) {
  QStringList result;
  for (const auto& item : items) result.append(item.text);
  return result;
}

// A tree with the three categories, as the recent calls panel builds it.
class CallLogTest : public ::testing::Test {
 protected:
  // Adds the three categories in dialled, received, missed order, so LogCall files each entry
  // under its category instead of at the top level.
  void SetUp() override {
    for (CallType type : {CallType::Dialled, CallType::Received, CallType::Missed})
      tree.topLevel().push_back(CallTreeItem::category(CallLog::categoryText(type)));
  }
  // The kept text is the Number of Calls setting and is passed as LogCall's last argument. The
  // defaults are a limit of 10 and a three-second duration.
  void log(const char* number, CallType type, const char* kept = "10",
           const char* duration = "00:00:03") {
    callLog.LogCall(QString::fromUtf8(number), QString::fromUtf8(duration), type, kEvening,
                    QString::fromUtf8(kept));
  }
  std::vector<CallTreeItem>& under(CallType type) {
    return tree.itemsUnder(CallLog::categoryText(type));
  }

  CallTree tree;
  CallLog callLog{tree};
};

// With the setting at 3, the fourth call pushes out 101. The list holds 102 to 104 oldest first,
// while the tree lists them newest first.
TEST_F(CallLogTest, FullListDropsItsOldestEntryAndTheTreeKeepsTheNewest) {
  for (const char* number : {"101", "102", "103", "104"}) log(number, CallType::Dialled, "3");
  EXPECT_EQ(numbers(callLog.entries(CallType::Dialled)), QStringList({"102", "103", "104"}));
  EXPECT_EQ(texts(under(CallType::Dialled)), QStringList({"104", "103", "102"}));
}

// Five entries fit under the default limit of 10. The kAdjust call with setting 2 then keeps only
// the newest two and adds no entry of its own.
TEST_F(CallLogTest, AdjustTrimsToALowerSettingWithoutAddingAnything) {
  for (const char* number : {"201", "202", "203", "204", "205"}) log(number, CallType::Received);
  callLog.LogCall(CallLog::kAdjust, QString(), CallType::Received, kEvening, QStringLiteral("2"));
  EXPECT_EQ(numbers(callLog.entries(CallType::Received)), QStringList({"204", "205"}));
  EXPECT_EQ(texts(under(CallType::Received)), QStringList({"205", "204"}));
}

// The tree puts the newest entry first, so 300, logged first, is dialled[1]. A dialled call with
// an empty duration gets the unanswered picture and the Cancelled Call comment, and one with a
// duration gets the answered picture.
TEST_F(CallLogTest, TreeItemsCarryTheirPictureAndTooltip) {
  log("300", CallType::Dialled, "10", "");
  log("301", CallType::Dialled);
  log("302", CallType::Received);
  log("303", CallType::Missed);
  const auto& dialled = under(CallType::Dialled);
  EXPECT_EQ(dialled[1].picture, CallTreeItem::kUnanswered);
  EXPECT_EQ(dialled[1].tooltip,
            "\nName               300\nNumber            300\nComments       Cancelled Call\n");
  EXPECT_EQ(dialled[0].picture, CallTreeItem::kAnswered);
  EXPECT_EQ(dialled[0].tooltip,
            "\nName                301\nNumber            301\nDuration            "
            "00:00:03\nComments       Answered Call\n");
  EXPECT_EQ(under(CallType::Received)[0].tooltip,
            "\nNAME                302\nNubmer             302\nTime                  "
            "Sun Dec  6 21:07:03 2026\nDuration            00:00:03\n");
  EXPECT_EQ(under(CallType::Missed)[0].picture, CallTreeItem::kUnanswered);
  EXPECT_EQ(under(CallType::Missed)[0].tooltip,
            "\nNAME                303\nNubmer             303\nTime                  "
            "Sun Dec  6 21:07:03 2026\n\n");
  // The helper passed 00:00:03 for the missed call too, yet the stored entry has no duration, so a
  // missed entry drops whatever duration it is given.
  EXPECT_TRUE(callLog.entries(CallType::Missed)[0].duration.isEmpty());
}

// Without its category in the tree, an entry goes to the top level.
TEST(CallLogWithoutCategories, EntriesLandAtTheTopLevel) {
  // With no category items in the tree, each entry's item goes to the top level, and its text is
  // the number.
  CallTree tree;
  CallLog callLog(tree);
  callLog.LogCall("400", "", CallType::Missed, kEvening, "10");
  ASSERT_EQ(tree.topLevel().size(), 1u);
  EXPECT_EQ(tree.topLevel()[0].text, "400");
}

// An entry without a number is kept like any other: the ones after it stay.
TEST_F(CallLogTest, EntryWithoutANumberHidesNothing) {
  // The empty number is stored as an entry, and 501, logged after it, is still listed.
  log("", CallType::Missed);
  log("501", CallType::Missed);
  EXPECT_EQ(numbers(callLog.entries(CallType::Missed)), QStringList({"", "501"}));
}

struct LimitCase {
  const char* setting;
  int limit;
};

class CallsKeptSetting : public ::testing::TestWithParam<LimitCase> {};

TEST_P(CallsKeptSetting, GivesTheLimit) {
  EXPECT_EQ(CallLog::limitOf(QString::fromUtf8(GetParam().setting)), GetParam().limit);
}

// These cases show the rules: an empty, zero, non-numeric or negative setting gives 10. A leading
// number is read past a space and trailing words, so " 7 calls" gives 7. A value above 100 is
// capped, so 999 gives 100.
INSTANTIATE_TEST_SUITE_P(Settings, CallsKeptSetting,
                         ::testing::Values(LimitCase{"", 10}, LimitCase{"0", 10},
                                           LimitCase{"none", 10}, LimitCase{"3", 3},
                                           LimitCase{" 7 calls", 7}, LimitCase{"100", 100},
                                           LimitCase{"999", 100}, LimitCase{"-4", 10}));

// The expected entries are listed in dialled, received, missed order, the order in which the test
// gathers them.
struct EndedCallCase {
  const char* name;
  LineRecord line;
  std::vector<std::pair<CallType, const char*>> expected;  // type, duration
};

// Only the flags and the call type change from case to case. The numbers and the duration are
// fixed, so each case tests only which list is chosen and whether a duration is kept.
LineRecord line(bool dialing, bool incoming, bool answering, bool connected, char type) {
  LineRecord record;
  record.bDialing = dialing;
  record.bIncoming = incoming;
  record.bAnswering = answering;
  record.bConnected = connected;
  record.chCallType = type;
  record.strDialedNumber = QStringLiteral("600");
  record.strCallerNumber = QStringLiteral("700");
  record.strDuration = QStringLiteral("00:01:05");
  return record;
}

class EndedCall : public ::testing::TestWithParam<EndedCallCase> {};

// Each entry with any duration is mapped to the text 00:01:05, so the comparison checks whether a
// duration was kept, not what it says.
TEST_P(EndedCall, GivesItsEntries) {
  CallTree tree;
  CallLog callLog(tree);
  callLog.LogEndedCall(GetParam().line, kEvening, "10");
  std::vector<std::pair<CallType, const char*>> logged;
  for (CallType type : {CallType::Dialled, CallType::Received, CallType::Missed})
    for (const auto& entry : callLog.entries(type))
      logged.emplace_back(type, entry.duration.isEmpty() ? "" : "00:01:05");
  ASSERT_EQ(logged.size(), GetParam().expected.size());
  for (std::size_t i = 0; i < logged.size(); ++i) {
    EXPECT_EQ(logged[i].first, GetParam().expected[i].first) << i;
    EXPECT_STREQ(logged[i].second, GetParam().expected[i].second) << i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Lines, EndedCall,
    ::testing::Values(EndedCallCase{"OfferedNeverAnswered",
                                    line(false, true, false, false, 0),
                                    {{CallType::Missed, ""}}},
                      EndedCallCase{"DialledNeverAnswered",
                                    line(true, false, false, false, 0),
                                    {{CallType::Dialled, ""}}},
                      EndedCallCase{"ReceivedAndTalked",
                                    line(false, false, true, true, 'I'),
                                    {{CallType::Received, "00:01:05"}}},
                      EndedCallCase{"DialledAndTalked",
                                    line(false, false, false, true, 'C'),
                                    {{CallType::Dialled, "00:01:05"}}},
                      EndedCallCase{"AnsweringWhenItEnded", line(false, true, true, false, 0), {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The day of the month is padded with a space (Dec  6), while 15 fills both places. Hours are
// zero-padded (09), and the text ends in a newline.
TEST(CallLogTime, IsTheCLibrarysAsctimeText) {
  EXPECT_EQ(CallLog::asctimeText(kEvening), "Sun Dec  6 21:07:03 2026\n");
  EXPECT_EQ(CallLog::asctimeText(QDateTime(QDate(2027, 1, 15), QTime(9, 5, 0))),
            "Fri Jan 15 09:05:00 2027\n");
}

// One dialled call and two missed ones, byte for byte: three counts, then
// four strings per dialled or received entry and three per missed one.
TEST(CallLogFile, ByteForByte) {
  // All three entries share kEvening, so this one date block is reused for each of them.
  const QByteArray evening = QByteArray::fromHex(
      "FFFEFF19530075006E0020004400650063002000200036002000320031003A00300037003A00300033"
      "00200032003000320036000A00");  // "Sun Dec  6 21:07:03 2026\n"
  // The dialled 2000 is written before the missed 101 even though it was logged after it. Entries
  // are grouped by type, and the two missed ones keep the order in which they were logged.
  const QByteArray expected = QByteArray::fromHex(
                                  "01000000"
                                  "00000000"
                                  "02000000")  // dialled, received, missed
                              + QByteArray::fromHex(
                                    "FFFEFF04"
                                    "3200300030003000")  // number "2000"
                              + QByteArray::fromHex(
                                    "FFFEFF04"
                                    "3200300030003000")  // name "2000"
                              + evening                  // date
                              + QByteArray::fromHex(
                                    "FFFEFF08"
                                    "300030003A00300031003A0030003500")  // "00:01:05"
                              + QByteArray::fromHex(
                                    "FFFEFF03"
                                    "310030003100")  // number "101"
                              + QByteArray::fromHex(
                                    "FFFEFF03"
                                    "310030003100")  // name "101"
                              + evening              // date, no duration
                              + QByteArray::fromHex(
                                    "FFFEFF03"
                                    "310030003200")  // number "102"
                              + QByteArray::fromHex(
                                    "FFFEFF03"
                                    "310030003200")  // name "102"
                              + evening;
  CallTree tree;
  CallLog callLog(tree);
  callLog.LogCall("101", "", CallType::Missed, kEvening, "10");
  callLog.LogCall("2000", "00:01:05", CallType::Dialled, kEvening, "10");
  callLog.LogCall("102", "", CallType::Missed, kEvening, "10");
  EXPECT_EQ(callLog.fileBytes().toHex(), expected.toHex());
}

TEST(CallLogFile, HoldsTheCountsThenEachEntry) {
  CallTree tree;
  CallLog callLog(tree);
  callLog.LogCall("100", "00:00:03", CallType::Received, kEvening, "10");
  callLog.LogCall("101", "", CallType::Missed, kEvening, "10");
  // The file is read back with the program's own archive reader instead of being compared byte by
  // byte.
  ArchiveReader reader(callLog.fileBytes());
  int32_t dialled = -1, received = -1, missed = -1;
  reader.readInt32(dialled);
  reader.readInt32(received);
  reader.readInt32(missed);
  EXPECT_EQ(std::vector<int32_t>({dialled, received, missed}), std::vector<int32_t>({0, 1, 1}));
  QStringList strings;
  // Reading stops at the first string that fails to read. The atEnd check then confirms that
  // nothing follows the last entry.
  for (QString text; reader.readString(text);) strings.append(text);
  EXPECT_TRUE(reader.atEnd());
  // The received entry adds four strings (number, name, date, duration), and the missed entry adds
  // three. With only a number given, the name repeats it.
  EXPECT_EQ(strings, QStringList({"100", "100", "Sun Dec  6 21:07:03 2026\n", "00:00:03", "101",
                                  "101", "Sun Dec  6 21:07:03 2026\n"}));
}

}  // namespace
