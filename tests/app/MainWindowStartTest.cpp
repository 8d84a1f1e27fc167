// One full start of the real main window over the fake engine library: a
// saved sign-in provisions, registers and is confirmed, and the window shows
// the result.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include "FakeEngineTest.h"
#include "account/AccountTable.h"
#include "app/EngineConnection.h"
#include "app/PhoneBackend.h"
#include "calls/CallControl.h"
#include "contacts/CContact.h"
#include "contacts/CContactProperties.h"
#include "controls/CZEPLabel.h"
#include "controls/HoverCard.h"
#include "engine/EngineLibrary.h"
#include "history/CCall.h"
#include "mainwindow/CZEPSoftPhoneDlg.h"
#include "mainwindow/MainWindowLayout.h"
#include "mainwindow/SoundCardProbe.h"
#include "platform/Archive.h"
#include "platform/DataFile.h"
#include "platform/DataFolder.h"
#include "support/FakeServices.h"
#include "support/HostileTexts.h"
#include "support/ProvisioningReplies.h"
#include "support/SessionFakes.h"
#include "support/TempDataHome.h"
#include "web/BalanceQuery.h"

namespace {

// Always reports a sound card, so the window starts as if a device were present.
class PresentSoundCard : public SoundCardProbe {
 public:
  bool present() override { return true; }
};

// Keeps the last balance text shown and drops the other texts.
class RecordingBalance : public BalanceView {
 public:
  void setBalanceText(const QString& text) override { balance = text; }
  void showBalanceHeaderAndFooter() override {}
  void setStatusText(const QString&) override {}
  QString balance;
};

// Ends the main window on a fatal registration result, as the program's
// own view does once the window exists.
class WindowClosingView : public NullSessionView {
 public:
  // Ends the window only once a window is attached, then runs the hook. SessionEnd uses the hook
  // to read the disk at the exact moment of the end.
  void closeMainWindow() override {
    if (window) window->endWindow();
    if (afterClose) afterClose();
  }
  // Stays null outside SessionEnd, where a close only runs the hook.
  CZEPSoftPhoneDlg* window = nullptr;
  std::function<void()> afterClose;
};

// Finds a label by its controlId property. "<missing>" makes a test fail visibly when no label has
// that id, instead of matching an expected empty text.
QString labelText(QWidget& window, int id) {
  for (auto* label : window.findChildren<CZEPLabel*>())
    if (label->property("controlId").toInt() == id) return label->text();
  return QStringLiteral("<missing>");
}

class MainWindowStart : public FakeEngineTest {
 protected:
  // Every window test starts as bob's saved sign-in: the account file is on disk and the
  // connection has adopted it.
  void SetUp() override {
    FakeEngineTest::SetUp();
    savedlogin::write(datafolder::filePath(datafolder::kAccountFile), saved);
    phone.adopt({saved, true, std::nullopt});
  }

  FakeServices fakes;
  ScriptedProvisioning provisioning;
  WindowClosingView phoneView;
  EngineConnection phone{engine, fakes.services, provisioning, phoneView};
  RecordingBalance balanceView;
  // Nothing listens on port 1: the balance query fails at once.
  BalanceQuery balance{QStringLiteral("http://127.0.0.1:1"), QStringLiteral("balancer"),
                       fakes.network, balanceView};
  AccountTable accounts;
  // The sign-in window of a new sign-in, as a script: it signs in as carol
  // when `reSignInSucceeds`.
  bool reSignInSucceeds = false;
  int reSignInRuns = 0;
  int callRecordFetches = 0;
  // The first function stands in for a new sign-in: it counts its runs and writes carol into the
  // login whatever the result, then returns reSignInSucceeds. The second function counts fetches
  // of call records.
  PhoneBackend session{
      phone,
      engine,
      fakes.services,
      balance,
      accounts,
      [this] {
        ++reSignInRuns;
        phone.data().login = {1, QString(), QStringLiteral("carol"), QStringLiteral("c")};
        return reSignInSucceeds;
      },
      [this] { ++callRecordFetches; }};
  PresentSoundCard soundCard;
  const SavedLogin saved{1, QString(), QStringLiteral("bob"), QStringLiteral("pw")};
};

TEST_F(MainWindowStart, ConfirmedSavedSignInShowsTheReadyWindow) {
  CZEPSoftPhoneDlg window(fakes.services, session, soundCard);
  session.attachCalls(window.callView());
  QTimer::singleShot(50, [this] { fake.fireRegistration(7, 200); });
  // initialise() blocks until the 200 that the timer fires at 50 ms.
  ASSERT_TRUE(window.initialise());
  EXPECT_EQ(labelText(window, mainwindow::kStatusLabel), QStringLiteral("Ready : bob"));
  EXPECT_EQ(labelText(window, mainwindow::kHeaderLabel), QStringLiteral("Head"));
  EXPECT_TRUE(session.isRegistered());
  EXPECT_EQ(savedlogin::read(datafolder::filePath(datafolder::kAccountFile)), saved);
  // The balance query fails, so no amount is shown between the label and the currency.
  EXPECT_EQ(balanceView.balance, QStringLiteral("Balance:  USD"));
  const auto calls = fake.calls();
  // The registration is looked for by its exact text among all the fake's calls.
  EXPECT_NE(std::find(calls.begin(), calls.end(),
                      "dll_registerAccount(sip:bob@sip.example,sip:bob@sip.example,*,bob,pw,"
                      "null,1,60,2,15)"),
            calls.end());
  EXPECT_TRUE(fakes.messages.shown.isEmpty());
}

TEST_F(MainWindowStart, RefusedSavedSignInEndsTheWindowAndClearsTheFlag) {
  CZEPSoftPhoneDlg window(fakes.services, session, soundCard);
  session.attachCalls(window.callView());
  // A 403 makes initialise() fail and clears the saved flag in the account file.
  QTimer::singleShot(50, [this] { fake.fireRegistration(7, 403); });
  EXPECT_FALSE(window.initialise());
  EXPECT_EQ(fakes.messages.shown,
            QStringList{QStringLiteral("Wrong Username/Password \nPlease contact support team")});
  EXPECT_EQ(savedlogin::read(datafolder::filePath(datafolder::kAccountFile)).savePassword, 0);
}

// The operator's header and footer are texts, whatever they hold.
TEST_F(MainWindowStart, MarkupInTheOperatorsHeaderIsShownAsText) {
  ReplyValues values;
  values.header = QStringLiteral("<img src=/dev/zero>");
  values.footer = QStringLiteral("<h1>Foot</h1>");
  provisioning.reply = provisioningReply(values);
  CZEPSoftPhoneDlg window(fakes.services, session, soundCard);
  session.attachCalls(window.callView());
  QTimer::singleShot(50, [this] { fake.fireRegistration(7, 200); });
  ASSERT_TRUE(window.initialise());
  // grab() paints the window, so whatever the labels would render is actually drawn. Every
  // CZEPLabel must still be plain text.
  window.grab();
  EXPECT_EQ(labelText(window, mainwindow::kHeaderLabel), QStringLiteral("<img src=/dev/zero>"));
  EXPECT_EQ(labelText(window, mainwindow::kFooterLabel), QStringLiteral("<h1>Foot</h1>"));
  for (auto* label : window.findChildren<CZEPLabel*>())
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
}

// An entry left by the program in its old place starts nothing: each
// start-up that keeps autostart writes it again.
TEST_F(MainWindowStart, KeepingAutostartWritesAnExistingEntryAgain) {
  // With autostart already enabled, keepAutostart() writes the entry exactly once.
  fakes.autostart.enabled = true;
  session.keepAutostart();
  EXPECT_EQ(fakes.autostart.writes, 1);
}

// The registered window with call control behind it, keys and buttons as
// the user presses them.
class MainWindowCalls : public MainWindowStart {
 protected:
  void SetUp() override {
    MainWindowStart::SetUp();
    session.attachCalls(window.callView());
    // Timer ids from the window are passed to call control's OnTimer.
    window.setCallTimerHandler([this](int id) { session.calls()->OnTimer(id); });
    QTimer::singleShot(50, [this] { fake.fireRegistration(7, 200); });
    ASSERT_TRUE(window.initialise());
    // The window is shown and made active, and the test waits for it, so keys sent to the focus
    // widget reach the window.
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // From here on, calls() holds only the calls the test itself causes.
    fake.reset();
  }
  QWidget* focus() { return QApplication::focusWidget(); }
  // Returns null when no button has the id. The tests dereference the result, so an id with no
  // button crashes the test.
  QAbstractButton* button(int id) {
    for (auto* candidate : window.findChildren<QAbstractButton*>())
      if (candidate->property("controlId").toInt() == id) return candidate;
    return nullptr;
  }
  // Delivers the engine's call state on its thread, then runs the unit here.
  void engineReports(int callId, int state) {
    ASSERT_TRUE(fake.fireCallState(callId, state));
    QCoreApplication::processEvents();
  }

  CZEPSoftPhoneDlg window{fakes.services, session, soundCard};
};

TEST_F(MainWindowCalls, TypedDigitsFillTheNumberWithTheirTones) {
  // Six key presses give four tones: the x is not taken into the number, and the backspace adds no
  // tone.
  QTest::keyClicks(focus(), QStringLiteral("12#x*"));
  EXPECT_EQ(labelText(window, mainwindow::kNumberLabel), QStringLiteral("12#*"));
  QTest::keyClick(focus(), Qt::Key_Backspace);
  EXPECT_EQ(labelText(window, mainwindow::kNumberLabel), QStringLiteral("12#"));
  EXPECT_EQ(fakes.sound.played.size(), 4);
}

TEST_F(MainWindowCalls, TwentySixthDigitIsRefusedAndBackspaceStillWorks) {
  // 25 nines fill the number. The 26th digit is refused with the limit message, and backspace then
  // still shortens the number to 24.
  QTest::keyClicks(focus(), QString(25, QLatin1Char('9')));
  QTest::keyClick(focus(), Qt::Key_1);
  EXPECT_EQ(labelText(window, mainwindow::kNumberLabel), QString(25, QLatin1Char('9')));
  EXPECT_EQ(fakes.messages.shown, QStringList({QStringLiteral("You can enter upto 25 digits")}));
  QTest::keyClick(focus(), Qt::Key_Backspace);
  EXPECT_EQ(labelText(window, mainwindow::kNumberLabel).size(), 24);
}

TEST_F(MainWindowCalls, F3ChecksLineThreeOnly) {
  // F3 checks the line with index 2 and leaves every other line button unchecked.
  QTest::keyClick(focus(), Qt::Key_F3);
  for (int line = 0; line < mainwindow::kLineButtonTotal; ++line)
    EXPECT_EQ(button(mainwindow::kLine1 + line)->isChecked(), line == 2) << line;
}

// A whole call placed from the keypad: dialled, connected, hung up, ended.
TEST_F(MainWindowCalls, KeypadDialAndHangUpPlaceAndEndACall) {
  for (char key : {'2', '0', '0', '0'})
    QTest::mouseClick(button(mainwindow::keyId(key)), Qt::LeftButton);
  QTest::mouseClick(button(mainwindow::kDial), Qt::LeftButton);
  // Call id 100 is the id the fake gives this dial. State 1 shows "Calling...", 5 shows
  // "Connected..." and 6 shows "Disconnected...".
  EXPECT_EQ(fake.calls(), std::vector<std::string>{"dll_makeCall(7,sip:2000@sip.example)"});
  engineReports(100, 1);
  EXPECT_EQ(labelText(window, mainwindow::kStatusLabel), QStringLiteral("Calling..."));
  engineReports(100, 5);
  EXPECT_EQ(labelText(window, mainwindow::kStatusLabel), QStringLiteral("Connected..."));
  EXPECT_TRUE(session.currentLineHasCall());

  QTest::mouseClick(button(mainwindow::kHangUp), Qt::LeftButton);
  // The hang-up only releases the call. The line counts as free only after the engine reports
  // state 6.
  EXPECT_EQ(fake.calls().back(), "dll_releaseCall(100)");
  engineReports(100, 6);
  EXPECT_EQ(labelText(window, mainwindow::kStatusLabel), QStringLiteral("Disconnected..."));
  EXPECT_FALSE(session.currentLineHasCall());
  // After the short pause the balance and the call records are asked for.
  QTRY_COMPARE(callRecordFetches, 2);
  EXPECT_EQ(labelText(window, mainwindow::kStatusLabel), QStringLiteral("Ready : bob"));
}

// Return held down (or one whose release the window never got) repeats its
// press: the call it placed fails at once, and the repeats must neither
// dial again nor pile up messages; the next real press dials.
TEST_F(MainWindowCalls, HeldReturnPlacesOneCallAndNeverRedials) {
  for (char key : {'0', '0'}) QTest::mouseClick(button(mainwindow::keyId(key)), Qt::LeftButton);
  // The press is never released. The call to 00 is reported as state 1 and then state 6 straight
  // away, so it fails at once.
  QTest::keyPress(focus(), Qt::Key_Return);
  engineReports(100, 1);
  engineReports(100, 6);
  // Five more presses, as a held key repeats them, must neither dial again nor show a message.
  for (int repeat = 0; repeat < 5; ++repeat) QTest::keyPress(focus(), Qt::Key_Return);
  EXPECT_EQ(fake.calls(), std::vector<std::string>{"dll_makeCall(7,sip:00@sip.example)"});
  EXPECT_TRUE(fakes.messages.shown.isEmpty());

  QTest::keyRelease(focus(), Qt::Key_Return);
  QTest::keyClick(focus(), Qt::Key_Return);  // brings the number back
  QTest::keyClick(focus(), Qt::Key_Return);  // and dials it
  // After the release one click brings the number back and the second dials it, giving exactly two
  // dial calls in all.
  EXPECT_EQ(fake.calls().size(), 2u);
}

// The in-call buttons act on the connected call and show their state.
TEST_F(MainWindowCalls, HoldAndRecordButtonsActOnTheConnectedCall) {
  for (char key : {'2', '0', '0', '0'})
    QTest::mouseClick(button(mainwindow::keyId(key)), Qt::LeftButton);
  QTest::mouseClick(button(mainwindow::kDial), Qt::LeftButton);
  engineReports(100, 1);
  engineReports(100, 5);
  // Cleared so that each hold and record call below is checked on its own.
  fake.reset();

  QTest::mouseClick(button(mainwindow::kHold), Qt::LeftButton);
  EXPECT_EQ(fake.calls(), std::vector<std::string>{"dll_holdCall(100)"});
  EXPECT_TRUE(button(mainwindow::kHold)->isChecked());
  EXPECT_EQ(labelText(window, mainwindow::kStatusLabel), QStringLiteral("On Hold..."));
  QTest::mouseClick(button(mainwindow::kHold), Qt::LeftButton);
  EXPECT_EQ(fake.calls().back(), "dll_retrieveCall(100)");
  EXPECT_FALSE(button(mainwindow::kHold)->isChecked());

  QTest::mouseClick(button(mainwindow::kRecord), Qt::LeftButton);
  // Only the start of the recording call is checked; the file argument that follows the call id is
  // not.
  EXPECT_EQ(fake.calls().back().rfind("dll_callRecording_start(100,", 0), 0u)
      << fake.calls().back();
  EXPECT_TRUE(button(mainwindow::kRecord)->isChecked());
  QTest::mouseClick(button(mainwindow::kHangUp), Qt::LeftButton);
  engineReports(100, 6);
  // The end of the call stops the recording and unchecks the record button.
  EXPECT_EQ(fake.calls().back(), "dll_callRecording_stop()");
  EXPECT_FALSE(button(mainwindow::kRecord)->isChecked());
}

TEST_F(MainWindowCalls, PlayPicksAWaveFilePlaysItAndStops) {
  int picks = 0;
  // The first pick returns an empty path, which counts as cancelled; the later picks return a
  // file.
  window.setWaveFilePicker([&picks] {
    ++picks;
    return picks == 1 ? QString() : QStringLiteral("/tmp/greeting.wav");
  });
  QTest::mouseClick(button(mainwindow::kPlay), Qt::LeftButton);  // cancelled
  EXPECT_EQ(button(mainwindow::kPlay)->text(), QStringLiteral("Play"));
  EXPECT_EQ(labelText(window, mainwindow::kRecordFileLabel), QStringLiteral("Record.wav"));

  QTest::mouseClick(button(mainwindow::kPlay), Qt::LeftButton);
  EXPECT_EQ(button(mainwindow::kPlay)->text(), QStringLiteral("Stop"));
  EXPECT_EQ(labelText(window, mainwindow::kRecordFileLabel), QStringLiteral("/tmp/greeting.wav"));
  EXPECT_EQ(fakes.sound.played.back(), QStringLiteral("/tmp/greeting.wav"));

  QTest::mouseClick(button(mainwindow::kPlay), Qt::LeftButton);
  EXPECT_EQ(button(mainwindow::kPlay)->text(), QStringLiteral("Play"));
  EXPECT_EQ(fakes.sound.played.back(), QStringLiteral("stop"));
  // The third click only stops playback, without asking for a file, so the picker runs twice.
  EXPECT_EQ(picks, 2);
}

// The recent calls panel over the dial pad: the operator's records, a call
// logged when it ends, a number called back, and the log saved on quit.
class RecentCallsPanel : public MainWindowCalls {
 protected:
  void SetUp() override {
    MainWindowCalls::SetUp();
    // The window is the panel's parent, so Qt deletes the panel with the window.
    panel = new CCall(session.recentCalls(), &window);
    window.setRecentCallsPanel(panel);
    // The span is made each time the lambda runs, so it always covers the current contents of
    // records.
    session.setCallHistory([this] { return std::span<const CallRecordsEntry>(records); },
                           [] { return QStringLiteral("10"); }, [this] { panel->redraw(); });
  }
  QTreeWidgetItem* category(int index) { return panel->tree()->topLevelItem(index); }

  // One dialled call from the operator, with its date, time and cost text.
  std::vector<CallRecordsEntry> records{{"2001", "2026-12-05", "09:00:00", "00:00:40 / 0.10 USD"}};
  CCall* panel = nullptr;
};

TEST_F(RecentCallsPanel, OpensFromTheTabAndCallsANumberBack) {
  session.refreshRecentCalls();
  QTest::mouseClick(button(mainwindow::kRecentCallsTab), Qt::LeftButton);
  EXPECT_TRUE(panel->isVisible());
  // The tab button is hidden while the panel is open.
  EXPECT_FALSE(button(mainwindow::kRecentCallsTab)->isVisible());
  ASSERT_EQ(category(0)->text(0), QStringLiteral("Dialed Calls"));
  QTreeWidgetItem* record = category(0)->child(0);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->text(0), QStringLiteral("2001"));

  panel->tree()->setCurrentItem(category(0));
  // Double-clicking a category dials nothing; double-clicking a record puts its number in the
  // number label, dials it and closes the panel.
  emit panel->tree()->itemDoubleClicked(category(0), 0);  // a category calls nobody
  EXPECT_TRUE(fake.calls().empty());
  panel->tree()->setCurrentItem(record);
  emit panel->tree()->itemDoubleClicked(record, 0);
  EXPECT_EQ(fake.calls(), std::vector<std::string>{"dll_makeCall(7,sip:2001@sip.example)"});
  EXPECT_EQ(labelText(window, mainwindow::kNumberLabel), QStringLiteral("2001"));
  EXPECT_FALSE(panel->isVisible());
  EXPECT_TRUE(button(mainwindow::kRecentCallsTab)->isVisible());
}

TEST_F(RecentCallsPanel, MissedCallIsListedAndTheLogIsSavedOnQuit) {
  records.clear();
  session.refreshRecentCalls();
  // Call 55 rings (state 2), the caller is reported, and the call ends (state 6) without being
  // answered, so it is listed as missed.
  engineReports(55, 2);
  ASSERT_TRUE(fake.fireIncoming(55, "sip:300@sip.example"));
  QCoreApplication::processEvents();
  engineReports(55, 6);
  ASSERT_EQ(category(2)->text(0), QStringLiteral("Missed Calls"));
  ASSERT_EQ(category(2)->childCount(), 1);
  EXPECT_EQ(category(2)->child(0)->text(0), QStringLiteral("300"));

  session.saveOnQuit();
  const auto bytes = datafile::read(datafolder::filePath(datafolder::kCallLogFile));
  ASSERT_TRUE(bytes);
  // The log starts with three int32 counts, for dialled, received and missed, followed by the
  // entries. The first string of an entry is its number.
  ArchiveReader reader(*bytes);
  int32_t dialled = -1, received = -1, missed = -1;
  reader.readInt32(dialled);
  reader.readInt32(received);
  reader.readInt32(missed);
  QString number;
  reader.readString(number);
  EXPECT_EQ(std::vector<int32_t>({dialled, received, missed}), std::vector<int32_t>({0, 0, 1}));
  EXPECT_EQ(number, QStringLiteral("300"));
}

// The operator's call records are shown in tooltips: as text.
TEST_F(RecentCallsPanel, ServerRecordsWithMarkupShowAsText) {
  // Every field holds markup or entities, and each must show up exactly as written.
  records = {{"<img src=/dev/zero>", "2026-12-05", "<h1>x</h1>", "&lt;b&gt;"}};
  session.refreshRecentCalls();
  QTreeWidgetItem* record = category(0)->child(0);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->text(0), QStringLiteral("<img src=/dev/zero>"));
  // The hover card shows its text as plain text (HoverCardTest).
  const QString card = HoverCard::hoverText(*record);
  EXPECT_TRUE(card.contains(QStringLiteral("<img src=/dev/zero>"))) << card.toStdString();
  EXPECT_TRUE(card.contains(QStringLiteral("&lt;b&gt;"))) << card.toStdString();
}

// A lower "Number of Calls" from the settings trims every list at once.
TEST_F(RecentCallsPanel, NewNumberOfCallsTrimsTheLists) {
  records.clear();
  // Three missed calls from the same number are logged as three separate entries.
  for (int callId : {61, 62, 63}) {
    engineReports(callId, 2);
    ASSERT_TRUE(fake.fireIncoming(callId, "sip:300@sip.example"));
    QCoreApplication::processEvents();
    engineReports(callId, 6);
  }
  ASSERT_EQ(session.recentCalls().log().entries(CallType::Missed).size(), 3u);
  // Trimming to 2 shortens the missed list in the log and the panel's category at the same time.
  session.trimCallLog(QStringLiteral("2"));
  EXPECT_EQ(session.recentCalls().log().entries(CallType::Missed).size(), 2u);
  EXPECT_EQ(category(2)->childCount(), 2);
}

TEST_F(RecentCallsPanel, EnterAndEscapeInThePanelNeitherDialNorHangUp) {
  QTest::keyClicks(focus(), QStringLiteral("2000"));
  QTest::mouseClick(button(mainwindow::kRecentCallsTab), Qt::LeftButton);
  panel->tree()->setFocus();
  // Return and Escape in the tree must neither dial the typed 2000 nor close the panel.
  QTest::keyClick(panel->tree(), Qt::Key_Return);
  QTest::keyClick(panel->tree(), Qt::Key_Escape);
  EXPECT_TRUE(fake.calls().empty());
  EXPECT_TRUE(panel->isVisible());
}

// The contacts panel over the dial pad, with its book read from the file.
class ContactsPanelWindow : public MainWindowCalls {
 protected:
  void SetUp() override {
    MainWindowCalls::SetUp();
    // The file holds Carl, Anna and Andy in that order, while the panel lists the names sorted.
    ContactList saved;
    saved.append(contactNamed("Carl", "0170111"));
    saved.append(contactNamed("Anna", "0170222"));
    saved.append(contactNamed("Andy", "0170333"));
    ASSERT_TRUE(datafile::replaceExisting(datafolder::filePath(datafolder::kContactFile),
                                          saved.fileBytes()));
    panel = new CContact(session.contacts(), fakes.messages, &window);
    window.setContactsPanel(panel);
    session.loadContacts();
    panel->redraw();
    // The contacts tab is opened here, so every test starts with the panel visible.
    QTest::mouseClick(button(mainwindow::kContactsTab), Qt::LeftButton);
  }
  static ContactRecord contactNamed(const char* name, const char* mobile) {
    ContactRecord record;
    record.field(ContactRecord::kName) = QString::fromUtf8(name);
    record.field(ContactRecord::kMobile) = QString::fromUtf8(mobile);
    return record;
  }
  QStringList listed() const {
    QStringList names;
    for (int row = 0; row < panel->tree()->topLevelItemCount(); ++row)
      names.append(panel->tree()->topLevelItem(row)->text(0));
    return names;
  }
  void selectRow(int row) {
    panel->tree()->setCurrentItem(panel->tree()->topLevelItem(row));
    panel->tree()->topLevelItem(row)->setSelected(true);
  }
  // Runs the modal editor: `fill` sets its fields, then OK is pressed.
  void whenTheEditorOpens(std::function<void(CContactProperties&)> fill) {
    // A zero-delay timer runs once the modal editor's event loop has started. When accept() is
    // refused the editor stays visible, and reject() closes it so the blocking call returns and
    // the test does not hang.
    QTimer::singleShot(0, [this, fill] {
      fill(panel->editor());
      panel->editor().accept();
      if (panel->editor().isVisible()) panel->editor().reject();
    });
  }

  CContact* panel = nullptr;
};

TEST_F(ContactsPanelWindow, ListsTheBookSortedAndTypingFiltersIt) {
  EXPECT_TRUE(panel->isVisible());
  EXPECT_FALSE(button(mainwindow::kContactsTab)->isVisible());
  EXPECT_EQ(listed(), QStringList({"Andy", "Anna", "Carl"}));
  panel->filter()->setFocus();
  QTest::keyClicks(panel->filter(), QStringLiteral("Ann"));
  EXPECT_EQ(listed(), QStringList({"Anna"}));
  // Letters typed into the filter must not reach the dialler's number.
  EXPECT_EQ(labelText(window, mainwindow::kNumberLabel), QString()) << "letters went to the dialer";
}

// The contact file is any bytes: its texts reach the hover tooltip as text.
TEST_F(ContactsPanelWindow, MarkupFromTheContactFileShowsAsText) {
  ContactList saved;
  saved.append(contactNamed("<b>Eve</b>", "<img src=/dev/zero>"));
  ASSERT_TRUE(
      datafile::replaceExisting(datafolder::filePath(datafolder::kContactFile), saved.fileBytes()));
  session.loadContacts();
  panel->redraw();
  ASSERT_EQ(listed(), QStringList{"<b>Eve</b>"});
  const QString card = HoverCard::hoverText(*panel->tree()->topLevelItem(0));
  EXPECT_TRUE(card.contains(QStringLiteral("<img src=/dev/zero>"))) << card.toStdString();
}

TEST_F(ContactsPanelWindow, DoubleClickCallsTheMobileNumber) {
  selectRow(1);
  // Row 1 is Anna in sorted order, so her mobile number 0170222 is dialled.
  emit panel->tree()->itemDoubleClicked(panel->tree()->topLevelItem(1), 0);
  EXPECT_EQ(fake.calls(), std::vector<std::string>{"dll_makeCall(7,sip:0170222@sip.example)"});
  EXPECT_FALSE(panel->isVisible());
  EXPECT_TRUE(button(mainwindow::kContactsTab)->isVisible());
}

TEST_F(ContactsPanelWindow, OptionsOfferAddWithoutASelectionAndTheRestWithOne) {
  const auto enabled = [this] {
    QStringList names;
    for (QAction* action : panel->optionsMenu()->actions())
      if (!action->isSeparator() && action->isEnabled()) names.append(action->text());
    return names;
  };
  // With no selection only Add is enabled; with a row selected, Add is disabled and Call, Edit and
  // Delete are enabled.
  EXPECT_EQ(enabled(), QStringList{"Add New Contact..."});
  selectRow(0);
  EXPECT_EQ(enabled(), QStringList({"Call", "Edit...", "Delete"}));
}

TEST_F(ContactsPanelWindow, EditorAddsAContactAndRefusesAnIncompleteOne) {
  whenTheEditorOpens([](CContactProperties& editor) {
    editor.edit(ContactRecord::kName)->setText(QStringLiteral("Bea"));
  });
  // A name without any number is refused with the blank-field message, and the list is unchanged.
  panel->addContact();
  EXPECT_EQ(fakes.messages.shown, QStringList{"UserName and Contact number can not be left blank"});
  EXPECT_EQ(listed(), QStringList({"Andy", "Anna", "Carl"}));

  whenTheEditorOpens([](CContactProperties& editor) {
    editor.edit(ContactRecord::kName)->setText(QStringLiteral("Bea"));
    // A pager number is enough as the contact number, and the office choice stores the address
    // type "OA".
    editor.edit(ContactRecord::kPager)->setText(QStringLiteral("555"));
    editor.officeButton()->setChecked(true);
  });
  panel->addContact();
  EXPECT_EQ(listed(), QStringList({"Andy", "Anna", "Bea", "Carl"}));
  const ContactRecord* bea = session.contacts().contacts().firstNamed("Bea");
  ASSERT_NE(bea, nullptr);
  EXPECT_EQ(bea->field(ContactRecord::kAddressType), QStringLiteral("OA"));
}

TEST_F(ContactsPanelWindow, DeleteKeyRemovesTheContactAndQuitSavesTheBook) {
  selectRow(2);
  panel->tree()->setFocus();
  // The Delete key asks for confirmation with the contact's name, and the list shows Carl gone
  // after the answer.
  QTest::keyClick(panel->tree(), Qt::Key_Delete);
  EXPECT_EQ(fakes.messages.asked.last(),
            QStringLiteral("Do you really want to delete 'Carl' from Contact list ?"));
  EXPECT_EQ(listed(), QStringList({"Andy", "Anna"}));
  session.saveOnQuit();
  ContactList reread;
  reread.load(*datafile::read(datafolder::filePath(datafolder::kContactFile)));
  ASSERT_EQ(reread.count(), 2);
  // The file keeps the book's own order, Anna then Andy, not the sorted order of the panel.
  EXPECT_EQ(reread.contacts()[0].name(), QStringLiteral("Anna"));
}

// Every end of the program leaves the contact book and the call log on disk
// as they are in memory, also before the saving delay has passed.
class SessionEnd : public ContactsPanelWindow {
 protected:
  void SetUp() override {
    ContactsPanelWindow::SetUp();
    phoneView.window = &window;
    // The hook reads the disk inside the close, before any saving delay could have run.
    phoneView.afterClose = [this] { takeSnapshot(); };
  }
  // What is on disk the moment the window ended, before the saving delay
  // could have passed.
  void takeSnapshot() {
    // Only the first reading is kept, so the test's later call cannot overwrite what was on disk
    // at the close.
    if (!namesAtEnd) namesAtEnd = savedNames();
    if (!missedAtEnd) missedAtEnd = savedMissedCalls();
  }
  // A new contact and a missed call, neither saved yet.
  void changeBothStores() {
    ASSERT_EQ(session.contacts().addContact(contactNamed("Bea", "0170444")),
              ContactsPanel::Outcome::Done);
    engineReports(55, 2);
    ASSERT_TRUE(fake.fireIncoming(55, "sip:300@sip.example"));
    QCoreApplication::processEvents();
    engineReports(55, 6);
    // The disk still holds the old book in file order, so the new contact has not been saved yet.
    ASSERT_EQ(savedNames(), QStringList({"Carl", "Anna", "Andy"})) << "saved before the delay";
  }
  static QStringList savedNames() {
    ContactList saved;
    // A missing file is read as an empty book.
    saved.load(datafile::read(datafolder::filePath(datafolder::kContactFile)).value_or(""));
    QStringList names;
    for (const ContactRecord& record : saved.contacts()) names.append(record.name());
    return names;
  }
  static QStringList savedMissedCalls() {
    ArchiveReader reader(*datafile::read(datafolder::filePath(datafolder::kCallLogFile)));
    int32_t dialled = -1, received = -1, missed = -1;
    reader.readInt32(dialled);
    reader.readInt32(received);
    reader.readInt32(missed);
    QStringList numbers;
    // Each missed entry is three strings: number, name and date. The loop stops early once the
    // reader fails.
    for (int32_t entry = 0; entry < missed && reader.ok(); ++entry) {
      QString number, name, date;
      reader.readString(number);
      reader.readString(name);
      reader.readString(date);
      numbers.append(number);
    }
    return numbers;
  }
  std::optional<QStringList> namesAtEnd;
  std::optional<QStringList> missedAtEnd;
};

struct EndCase {
  const char* name;
  std::function<void(SessionEnd&, CZEPSoftPhoneDlg&, FakeEngineControl&)> end;
};

// Gives gtest the case name to print in place of the raw bytes.
void PrintTo(const EndCase& end, std::ostream* out) { *out << end.name; }

class SessionEnds : public SessionEnd, public ::testing::WithParamInterface<EndCase> {};

TEST_P(SessionEnds, SaveTheContactsAndTheCallLogAsTheyAreInMemory) {
  changeBothStores();
  // The snapshot after the end covers ends that never go through closeMainWindow(). One already
  // taken at the close is kept.
  GetParam().end(*this, window, fake);
  takeSnapshot();
  // Bea comes last, after the contacts the file already held.
  EXPECT_EQ(namesAtEnd, QStringList({"Carl", "Anna", "Andy", "Bea"}));
  EXPECT_EQ(missedAtEnd, QStringList{"300"});
}

INSTANTIATE_TEST_SUITE_P(
    Ends, SessionEnds,
    ::testing::Values(EndCase{"RefusedRegistrationAfterStart",
                              [](SessionEnd&, CZEPSoftPhoneDlg&, FakeEngineControl& fake) {
                                ASSERT_TRUE(fake.fireRegistration(7, 403));
                                QCoreApplication::processEvents();
                              }},
                      EndCase{"FailedNewSignIn",
                              [](SessionEnd&, CZEPSoftPhoneDlg& window, FakeEngineControl& fake) {
                                // A 408 is queued to arrive at 100 ms, while the new sign-in
                                // started by the account-login command is waiting.
                                QTimer::singleShot(100, [&fake] { fake.fireRegistration(7, 408); });
                                window.onCommand(mainwindow::kAccountLogin);
                              }},
                      EndCase{"EndedBySignal",
                              [](SessionEnd&, CZEPSoftPhoneDlg& window, FakeEngineControl& fake) {
                                // Ending the session must also shut the engine down.
                                window.endSession();
                                const auto calls = fake.calls();
                                EXPECT_NE(std::find(calls.begin(), calls.end(), "dll_shutdown()"),
                                          calls.end());
                              }},
                      EndCase{"ConfirmedQuit",
                              [](SessionEnd&, CZEPSoftPhoneDlg& window, FakeEngineControl&) {
                                window.onCommand(mainwindow::kExit);
                              }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SessionEnd, ChangesAreSavedSoonWithoutAnEnd) {
  changeBothStores();
  // With no end of the program, the delayed save writes both stores within five seconds.
  EXPECT_TRUE(QTest::qWaitFor([] { return savedNames().size() == 4; }, 5000));
  EXPECT_EQ(savedMissedCalls(), QStringList{"300"});
}

TEST_F(MainWindowCalls, DoNotDisturbRejectsAnIncomingCall) {
  QTest::mouseClick(button(mainwindow::kDoNotDisturb), Qt::LeftButton);
  // With do-not-disturb on, the incoming call 55 is released.
  ASSERT_TRUE(fake.fireCallState(55, 2));
  ASSERT_TRUE(fake.fireIncoming(55, "sip:300@sip.example"));
  QCoreApplication::processEvents();
  const auto calls = fake.calls();
  EXPECT_NE(std::find(calls.begin(), calls.end(), "dll_releaseCall(55)"), calls.end());
}

// A caller names themselves: the number shown, logged and called back is the
// address's user part only.
TEST_F(MainWindowCalls, IncomingCallFromAMarkupNameShowsOnlyItsNumber) {
  engineReports(55, 2);
  ASSERT_TRUE(fake.fireIncoming(55, "\"a:<img src=/dev/zero>\" <sip:6666@sip.example>"));
  QCoreApplication::processEvents();
  window.grab();
  EXPECT_EQ(labelText(window, mainwindow::kNumberLabel), QStringLiteral("6666"));
  EXPECT_EQ(session.calls()->context().lines[0].strCallerNumber, QStringLiteral("6666"));
}

struct ReSignInCase {
  const char* name;
  bool succeeds;
  const char* userAfter;
};

class MainWindowReSignIn : public MainWindowStart,
                           public ::testing::WithParamInterface<ReSignInCase> {};

// "Account Login": the engine is shut down, the new sign-in runs after the
// wait, and only a successful one keeps its credentials for the next start.
TEST_P(MainWindowReSignIn, KeepsTheNewCredentialsOnlyWhenSignedIn) {
  CZEPSoftPhoneDlg window(fakes.services, session, soundCard);
  session.attachCalls(window.callView());
  QTimer::singleShot(50, [this] { fake.fireRegistration(7, 200); });
  ASSERT_TRUE(window.initialise());
  fake.reset();
  reSignInSucceeds = GetParam().succeeds;
  // The command shuts the engine down and runs the new sign-in once, with no other engine call,
  // and leaves no re-sign-in pending.
  window.onCommand(mainwindow::kAccountLogin);
  EXPECT_EQ(reSignInRuns, 1);
  EXPECT_EQ(fake.calls(), std::vector<std::string>{"dll_shutdown()"});
  EXPECT_FALSE(phone.registrationState().reSignInPending);
  session.saveOnQuit();
  // The account file names carol only after a successful sign-in. When it is cancelled, bob stays,
  // even though the callback wrote carol into the login.
  EXPECT_EQ(savedlogin::read(datafolder::filePath(datafolder::kAccountFile)).userName,
            QString::fromUtf8(GetParam().userAfter));
}

INSTANTIATE_TEST_SUITE_P(Outcomes, MainWindowReSignIn,
                         ::testing::Values(ReSignInCase{"SignedIn", true, "carol"},
                                           ReSignInCase{"Cancelled", false, "bob"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
