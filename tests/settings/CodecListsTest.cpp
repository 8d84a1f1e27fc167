// The codec page: its lists, their moves, the file they save, and the page.

#include <gtest/gtest.h>

#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "settings/CCodec.h"
#include "settings/CodecLists.h"
#include "settings/PageButtons.h"

// Lets gtest print a QString in failure output as quoted text.
inline void PrintTo(const QString& text, std::ostream* out) {
  *out << '"' << text.toStdString() << '"';
}

namespace {

using codecpriorities::CodecFile;

// Two enabled codecs and one disabled, in payload names; the page tests reuse it as the stored
// file.
const CodecFile kSaved{{"PCMU/8000/1", "G729/8000/1"}, {"PCMA/8000/1"}};

// kSaved byte for byte: the enabled count and names, then the disabled ones.
TEST(CodecFile, ByteForByte) {
  const QByteArray bytes = QByteArray::fromHex(
      "02000000"  // 2 enabled
      "FFFEFF0B"
      "500043004D0055002F0038003000300030002F003100"  // "PCMU/8000/1"
      "FFFEFF0B"
      "47003700320039002F0038003000300030002F003100"  // "G729/8000/1"
      "01000000"                                      // 1 disabled
      "FFFEFF0B"
      "500043004D0041002F0038003000300030002F003100");  // "PCMA/8000/1"
  // encode must produce these bytes exactly, and decode must return the same two lists; decode
  // gives an optional, so ASSERT_TRUE guards the dereference.
  EXPECT_EQ(codecpriorities::encode(kSaved).toHex(), bytes.toHex());
  const auto read = codecpriorities::decode(bytes);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->enabled, kSaved.enabled);
  EXPECT_EQ(read->disabled, kSaved.disabled);
}

// Lists show display names where known: PCMU/8000/1 as "G711 uLaw", PCMA/8000/1 as "G711 aLaw",
// and other names as written.
TEST(CodecLists, ShowTheFileWithDisplayNamesOrTheDefaults) {
  CodecLists lists;
  lists.load(kSaved);
  EXPECT_EQ(lists.enabled(), QStringList({"G711 uLaw", "G729/8000/1"}));
  EXPECT_EQ(lists.disabled(), QStringList{"G711 aLaw"});
  // With no file, the defaults are G729 then G723 enabled and nothing disabled.
  lists.load(std::nullopt);
  EXPECT_EQ(lists.enabled(), QStringList({"G729/8000/1", "G723/8000/1"}));
  EXPECT_TRUE(lists.disabled().isEmpty());
}

// Engine names can differ in case from the file's: "pcmu/8000/1" still ends up as "G711 uLaw" in
// the results below.
const QStringList kEngineCodecs{"opus/48000/2", "pcmu/8000/1", "PCMA/8000/1", "G729/8000/1"};

// Engine codecs not already named are appended to the disabled list in engine order. With no file,
// G729 is already enabled and so is not added. With kSaved, only opus is new, and it goes after
// the file's PCMA.
TEST(CodecLists, EngineCodecsThatNeitherListNamesAreOfferedAsDisabled) {
  CodecLists lists;
  lists.load(std::nullopt, kEngineCodecs);
  EXPECT_EQ(lists.enabled(), QStringList({"G729/8000/1", "G723/8000/1"}));
  EXPECT_EQ(lists.disabled(), QStringList({"opus/48000/2", "G711 uLaw", "G711 aLaw"}));
  lists.load(kSaved, kEngineCodecs);
  EXPECT_EQ(lists.enabled(), QStringList({"G711 uLaw", "G729/8000/1"}));
  EXPECT_EQ(lists.disabled(), QStringList({"G711 aLaw", "opus/48000/2"}));
}

TEST(CodecLists, MovesKeepListOrderAndSaveWithPayloadNames) {
  CodecLists lists;
  lists.load(CodecFile{{"G729/8000/1"}, {"PCMU/8000/1", "GSM/8000/1", "PCMA/8000/1"}});
  // The indexes point into the disabled list: 0 is PCMU and 2 is PCMA, so GSM stays disabled.
  lists.enable({2, 0});  // selected from the bottom up: still appended in list order
  EXPECT_EQ(lists.enabled(), QStringList({"G729/8000/1", "G711 uLaw", "G711 aLaw"}));
  EXPECT_EQ(lists.disabled(), QStringList{"GSM/8000/1"});
  // disableAll appends the enabled codecs after GSM in their own order, and toFile writes payload
  // names, not display names.
  lists.disableAll();
  const CodecFile file = lists.toFile();
  EXPECT_TRUE(file.enabled.isEmpty());
  EXPECT_EQ(file.disabled,
            QStringList({"GSM/8000/1", "G729/8000/1", "PCMU/8000/1", "PCMA/8000/1"}));
}

// raise and lower return the moved codec's new index, or nullopt when it is already at an end or
// not exactly one index is given. Tracing: raise {2} moves C to 1, giving A C B; lower {0} moves A
// to 1, giving C A B.
TEST(CodecLists, UpAndDownMoveOneCodecWithinTheEnds) {
  CodecLists lists;
  lists.load(CodecFile{{"A", "B", "C"}, {}});
  EXPECT_EQ(lists.raise({0}), std::nullopt);
  EXPECT_EQ(lists.raise({1, 2}), std::nullopt) << "two selected: nothing moves";
  EXPECT_EQ(lists.lower({2}), std::nullopt);
  EXPECT_EQ(lists.raise({2}), 1);
  EXPECT_EQ(lists.enabled(), QStringList({"A", "C", "B"}));
  EXPECT_EQ(lists.lower({0}), 1);
  EXPECT_EQ(lists.enabled(), QStringList({"C", "A", "B"}));
}

// Keeps the saved file bytes and the number of applyCodecs calls, and hands the page whatever
// engine list the test puts in codecs.
class RecordingCodecHost : public CodecSettingsHost {
 public:
  void saveCodecFile(const QByteArray& fileBytes) override { saved = fileBytes; }
  void applyCodecs() override { ++applied; }
  QStringList engineCodecs() override { return codecs; }
  QStringList codecs;
  QByteArray saved;
  int applied = 0;
};

TEST(CodecPage, ApplySavesTheOrderAndOkHandsItToTheEngine) {
  RecordingCodecHost host;
  CCodec page(host, kSaved, nullptr);
  page.show();
  EXPECT_FALSE(page.button(PageButtons::kApplyId)->isEnabled());
  page.disabledList()->item(0)->setSelected(true);
  // Enabling disabled row 0 (PCMA) appends it, so the enabled list is uLaw, G729, aLaw.
  QTest::mouseClick(page.button(CCodec::kEnableId), Qt::LeftButton);
  EXPECT_TRUE(page.button(PageButtons::kApplyId)->isEnabled());
  page.enabledList()->clearSelection();
  page.enabledList()->item(2)->setSelected(true);
  QTest::mouseClick(page.button(CCodec::kRaiseId), Qt::LeftButton);
  // Raising row 2 gives PCMU, PCMA, G729, and the selection follows the moved codec to row 1.
  EXPECT_TRUE(page.enabledList()->item(1)->isSelected());
  QTest::mouseClick(page.button(PageButtons::kApplyId), Qt::LeftButton);
  const auto saved = codecpriorities::decode(host.saved);
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->enabled, QStringList({"PCMU/8000/1", "PCMA/8000/1", "G729/8000/1"}));
  EXPECT_TRUE(saved->disabled.isEmpty());
  EXPECT_FALSE(page.button(PageButtons::kApplyId)->isEnabled());
  // Apply saves the file and disables itself but does not call applyCodecs; only OK does, which
  // then emits closeRequested(true).
  EXPECT_EQ(host.applied, 0);

  QSignalSpy closing(&page, &CCodec::closeRequested);
  QTest::mouseClick(page.button(PageButtons::kOkId), Qt::LeftButton);
  EXPECT_EQ(host.applied, 1);
  ASSERT_EQ(closing.size(), 1);
  EXPECT_TRUE(closing.front().front().toBool());
}

// A fresh install: no codec file. The user turns G.711 on and puts it first;
// the engine is then asked for exactly that order.
TEST(CodecPage, EnablingG711FromAFreshInstallOffersItFirst) {
  RecordingCodecHost host;
  host.codecs = kEngineCodecs;
  CCodec page(host, std::nullopt, nullptr);
  const QList<QListWidgetItem*> ulaw =
      page.disabledList()->findItems(QStringLiteral("G711 uLaw"), Qt::MatchExactly);
  ASSERT_EQ(ulaw.size(), 1);
  ulaw.front()->setSelected(true);
  // With no file, uLaw sits in the disabled list; enabling appends it as row 2 after G729 and
  // G723, and the two raises below bring it to row 0.
  QTest::mouseClick(page.button(CCodec::kEnableId), Qt::LeftButton);
  page.enabledList()->item(2)->setSelected(true);
  for (int up = 0; up < 2; ++up) QTest::mouseClick(page.button(CCodec::kRaiseId), Qt::LeftButton);
  QTest::mouseClick(page.button(PageButtons::kApplyId), Qt::LeftButton);

  const auto saved = codecpriorities::decode(host.saved);
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->enabled, QStringList({"PCMU/8000/1", "G729/8000/1", "G723/8000/1"}));
  // forFile pairs each codec with a priority. Enabled codecs get 255 and then one less for each
  // later place; engine codecs that are not enabled get 0. Only the last five entries are checked,
  // so calls must hold at least five.
  const codecpriorities::Priorities calls = codecpriorities::forFile(saved, kEngineCodecs);
  const codecpriorities::Priorities last(calls.end() - 5, calls.end());
  EXPECT_EQ(last, (codecpriorities::Priorities{{"PCMU/8000/1", 255},
                                               {"G729/8000/1", 254},
                                               {"G723/8000/1", 253},
                                               {"opus/48000/2", 0},
                                               {"PCMA/8000/1", 0}}));
}

}  // namespace
