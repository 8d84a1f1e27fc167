/*
 * Tests the real CZEPSoftPhoneDlg window built on FakeServices, the recording FakeSession and a
 * sound card that is always present. Controls are found by their "controlId" property, and tables
 * check each button's and label's caption, tooltip, visibility and check state. Other tests start
 * the window through initialise and show, drive it with clicks, key presses and timers queued to
 * run inside exec or a modal box, and then read the session log, the fake message box and shell,
 * or rendered images. Further groups cover closing and quitting, volume sliders that follow the
 * mixer, outside text shown as plain characters, and how line buttons look in each state.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>
#include <vector>

#include "FakeMainWindow.h"
#include "audio/IVolume.h"
#include "calls/CallView.h"
#include "calls/LineButtonFace.h"
#include "controls/CBitmapSlider.h"
#include "mainwindow/CZEPSoftPhoneDlg.h"
#include "mainwindow/MainWindowLayout.h"
#include "mainwindow/SoundCardProbe.h"
#include "support/FakeServices.h"
#include "support/HostileTexts.h"

namespace {

using namespace mainwindow;

// Always reports a card, so start-up here never takes the missing-card path.
class FakeSoundCard : public SoundCardProbe {
 public:
  bool present() override { return true; }
};

// Returns the first child of the given type whose controlId property equals id, or null if there
// is none; a child without the property reads as 0.
template <typename Widget = QWidget>
Widget* control(QWidget& window, int id) {
  for (Widget* child : window.findChildren<Widget*>())
    if (child->property("controlId").toInt() == id) return child;
  return nullptr;
}

class MainWindowTest : public ::testing::Test {
 protected:
  QAbstractButton* button(int id) { return control<QAbstractButton>(window, id); }
  // Dereferences the lookup without a check, so it is only used with ids the Labels table confirms
  // are labels.
  QString labelText(int id) { return control<QLabel>(window, id)->text(); }
  void start() {
    ASSERT_TRUE(window.initialise());
    window.show();
    window.activateWindow();
    // Waits for the window to become active, because the focus checks that follow depend on it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  }
  QWidget* focus() { return QApplication::focusWidget(); }

  QStringList log;
  FakeServices fakes;
  FakeSession session{log};
  FakeSoundCard soundCard;
  // Declared last, so the services, the session and the sound card it is given are built before
  // it.
  CZEPSoftPhoneDlg window{fakes.services, session, soundCard};
};

// hidden is compared with isHidden, which is true only for controls explicitly hidden, since these
// cases never show the window.
struct ButtonCase {
  int id;
  const char* caption;
  const char* tooltip;
  bool hidden;
  bool checkable;
};

class Buttons : public MainWindowTest, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(Buttons, HaveTheirCaptionTooltipAndVisibility) {
  const ButtonCase& c = GetParam();
  QAbstractButton* found = button(c.id);
  ASSERT_NE(found, nullptr) << c.id;
  EXPECT_EQ(found->text(), QString::fromUtf8(c.caption));
  EXPECT_EQ(found->toolTip(), QString::fromUtf8(c.tooltip));
  EXPECT_EQ(found->isHidden(), c.hidden);
  EXPECT_EQ(found->isCheckable(), c.checkable);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Buttons,
    ::testing::Values(ButtonCase{keyId('1'), "1", "1", false, false},
                      ButtonCase{keyId('5'), "5", "5", false, false},
                      ButtonCase{keyId('9'), "9", "9", false, false},
                      ButtonCase{keyId('*'), "*", "*", false, false},
                      ButtonCase{keyId('0'), "0", "0", false, false},
                      ButtonCase{keyId('#'), "#", "#", false, false},
                      ButtonCase{kDial, "cmdcall", "Dial", false, false},
                      ButtonCase{kHangUp, "cmdend", "Hang Up", false, false},
                      ButtonCase{kLine1, "Line 1", "Line 1", false, true},
                      ButtonCase{kLine1 + 3, "Line 4", "Line 4", false, true},
                      ButtonCase{kLine1 + 4, "Line 5", "Line 5", true, true},
                      ButtonCase{kLine1 + 5, "Line 6", "Line 6", true, true},
                      ButtonCase{kHiddenTransfer, "Transfer", "Transfer", true, false},
                      ButtonCase{kTransfer, "Transfer", "Transfer", false, true},
                      ButtonCase{kHold, "Place call on hold", "Place call on hold", false, true},
                      ButtonCase{kRecord, "Record", "Record", false, true},
                      ButtonCase{kAutoAnswer, "Auto answer", "Auto answer", false, true},
                      ButtonCase{kAutoConference, "Auto conference", "Auto conference", true, true},
                      ButtonCase{kDoNotDisturb, "Do not disturb", "Do not disturb", false, true},
                      ButtonCase{kMinimise, "Minimize", "Minimize", false, false},
                      ButtonCase{kClose, "Close", "Close", false, false},
                      ButtonCase{kHelp, "Help", "Help", false, false},
                      ButtonCase{kContactsTab, ">>", "Contacts", false, false},
                      ButtonCase{kRecentCallsTab, "<<", "Recent Calls", false, false},
                      ButtonCase{kCheckRate, "CheckRate", "CheckRate", false, false},
                      ButtonCase{kBack, "Back", "Back", false, false},
                      ButtonCase{kClear, "Clear", "Clear", false, false},
                      ButtonCase{kLogin, "Login", "Login", false, false},
                      ButtonCase{kRecentCallsPill, "Recent Calls", "Recent Calls", false, false},
                      ButtonCase{kFeedbackPill, "FeedBack", "FeedBack", false, false},
                      ButtonCase{kContactsPill, "Contacts", "Contacts", false, false},
                      ButtonCase{kConference, "Conference", "Conference", false, true},
                      ButtonCase{kGames, "Games", "Games", true, false},
                      ButtonCase{kMyAccount, "My Account", "My Account", false, false},
                      ButtonCase{kSubmit, "Submit", "Submit", false, false},
                      ButtonCase{kSettings, "Settings", "Settings", false, false},
                      ButtonCase{kVoiceTest, "Voice Test", "Voice Test", false, false},
                      ButtonCase{kPlay, "Play", "Play", false, false}));

struct LabelCase {
  int id;
  const char* text;
};

class Labels : public MainWindowTest, public ::testing::WithParamInterface<LabelCase> {};

TEST_P(Labels, ExistWithTheirFirstTextInBlack) {
  QLabel* found = control<QLabel>(window, GetParam().id);
  ASSERT_NE(found, nullptr) << GetParam().id;
  EXPECT_EQ(found->text(), QString::fromUtf8(GetParam().text));
  // Every label starts with black text and no filled background of its own.
  EXPECT_EQ(found->palette().color(QPalette::WindowText), QColor(Qt::black));
  EXPECT_FALSE(found->autoFillBackground());
}

INSTANTIATE_TEST_SUITE_P(
    Table, Labels,
    ::testing::Values(LabelCase{kStatusLabel, ""}, LabelCase{kNumberLabel, "Phone Number"},
                      LabelCase{kTimerLabel, "00:00:00"}, LabelCase{kRecordFileLabel, "Record.wav"},
                      LabelCase{kIncomingLabel, "Incoming"}, LabelCase{kBalanceLabel, ""},
                      LabelCase{kBalanceValueLabel, ""}, LabelCase{kRemainingTimeLabel, ""},
                      LabelCase{kRemainingTimeValueLabel, "0"}, LabelCase{kLastCallLabel, ""},
                      LabelCase{kRateLabel, ""}, LabelCase{kHeaderLabel, ""},
                      LabelCase{kFooterLabel, ""}, LabelCase{kUserNameCaption, "Username :"},
                      LabelCase{kPasswordCaption, "Password :"}, LabelCase{kSignInTitle, "Sign In"},
                      LabelCase{kSignInNotice, ""}));

TEST_F(MainWindowTest, EntriesSlidersAndBrowserPanel) {
  ASSERT_NE(control<QLineEdit>(window, kNumberEntry), nullptr);
  ASSERT_NE(control<QLineEdit>(window, kUserName), nullptr);
  EXPECT_EQ(control<QLineEdit>(window, kPassword)->echoMode(), QLineEdit::Password);
  EXPECT_EQ(control<QCheckBox>(window, kSavePassword)->text(), QStringLiteral("Save Password"));
  QCheckBox* savePassword = control<QCheckBox>(window, kSavePassword);
  const QImage drawn = savePassword->grab().toImage();
  // Samples the rendered check box two pixels in from its right edge at half its height, and
  // compares that pixel with the given colour.
  EXPECT_EQ(drawn.pixelColor(drawn.width() - 2, drawn.height() / 2), QColor(191, 238, 255));
  EXPECT_NE(control(window, kMicSlider), nullptr);
  EXPECT_NE(control(window, kSpeakerSlider), nullptr);
  // The browser panel starts out on about:blank.
  EXPECT_EQ(control(window, kBrowser)->property("url").toString(), QStringLiteral("about:blank"));
}

// "Settings...", "Friend List..." and "Call Log..." are those windows' way
// in: the first until the manual account window exists, the others have
// none of their own.
TEST_F(MainWindowTest, MenuHasItsEntries) {
  QMenu* menu = window.settingsMenu();
  QStringList entries;
  QList<int> commands;
  for (const QAction* action : menu->actions()) {
    // Separators are recorded as "-" and only real entries contribute their data integer; the
    // integers are compared as they stand, in menu order.
    entries << (action->isSeparator() ? QStringLiteral("-") : action->text());
    if (!action->isSeparator()) commands << action->data().toInt();
  }
  EXPECT_EQ(entries,
            QStringList({QStringLiteral("Account Login"), QStringLiteral("-"),
                         QStringLiteral("Settings..."), QStringLiteral("-"),
                         QStringLiteral("Friend List..."), QStringLiteral("-"),
                         QStringLiteral("Call Log..."), QStringLiteral("-"),
                         QStringLiteral("Feedback"), QStringLiteral("-"),
                         QStringLiteral("About..."), QStringLiteral("-"), QStringLiteral("Exit")}));
  EXPECT_EQ(commands, QList<int>({32771, 32797, 32789, 32791, 32796, 32777, 32778}));
}

TEST_F(MainWindowTest, IsShapedFromItsSkin) {
  // The window takes a fixed size and a mask cut from its skin: both corners lie outside the mask,
  // while the centre and the left edge at mid-height lie inside.
  EXPECT_EQ(window.size(), QSize(320, 660));
  EXPECT_FALSE(window.mask().contains(QPoint(0, 0)));
  EXPECT_FALSE(window.mask().contains(QPoint(319, 659)));
  EXPECT_TRUE(window.mask().contains(QPoint(160, 330)));
  EXPECT_TRUE(window.mask().contains(QPoint(0, 330)));
}

TEST_F(MainWindowTest, FullStartShowsTheReadyWindow) {
  start();
  EXPECT_EQ(labelText(kStatusLabel), QStringLiteral("Ready : alice"));
  EXPECT_EQ(labelText(kHeaderLabel), QStringLiteral("Welcome"));
  EXPECT_EQ(labelText(kFooterLabel), QStringLiteral("Footer text"));
  EXPECT_TRUE(control(window, kHeaderLabel)->isVisible());
  EXPECT_TRUE(control(window, kFooterLabel)->isVisible());
  // The table gives these labels "Phone Number" and "00:00:00", so start-up itself clears them.
  EXPECT_TRUE(labelText(kNumberLabel).isEmpty());
  EXPECT_TRUE(labelText(kTimerLabel).isEmpty());
  EXPECT_TRUE(button(kLine1)->isChecked());
  EXPECT_FALSE(button(kLine1 + 1)->isChecked());
  // Registered, the sign-in fields stay hidden and the focus is in the number entry.
  EXPECT_FALSE(control(window, kUserName)->isVisible());
  EXPECT_EQ(focus(), control(window, kNumberEntry));
  EXPECT_TRUE(session.registered);
  // The engine is started before the balance is queried.
  EXPECT_LT(log.indexOf(QStringLiteral("session.startEngine")),
            log.indexOf(QStringLiteral("session.queryBalance")));
  EXPECT_TRUE(fakes.messages.shown.isEmpty());
  EXPECT_EQ(window.settings().callsKept, QStringLiteral("10"));
}

TEST_F(MainWindowTest, WorksWithoutANotificationArea) {
  start();
  // The window is expected to have no tray icon in this run, and it stays visible without one.
  EXPECT_FALSE(window.hasTrayIcon());
  EXPECT_TRUE(window.isVisible());
}

TEST_F(MainWindowTest, CloseDuringACallOnlyAsksToDisconnect) {
  start();
  session.lineHasCall = true;
  // During a call the close button only shows its message: no question is asked and the window
  // stays up.
  QTest::mouseClick(button(kClose), Qt::LeftButton);
  EXPECT_EQ(fakes.messages.shown, QStringList({QStringLiteral("Please disconnect call first")}));
  EXPECT_TRUE(fakes.messages.asked.isEmpty());
  EXPECT_TRUE(window.isVisible());
}

TEST_F(MainWindowTest, ClosingTheWindowAsksFirst) {
  start();
  // The first close takes the queued Cancel and is refused; the second finds the queue used up and
  // goes through.
  fakes.messages.answers = {MessageBoxService::Answer::Cancel};
  window.close();
  EXPECT_TRUE(window.isVisible());
  window.close();
  EXPECT_FALSE(window.isVisible());
  EXPECT_EQ(fakes.messages.asked.size(), 2);
  EXPECT_TRUE(log.contains(QStringLiteral("session.shutdownEngine")));
  // The last two log entries are the saves, after the engine shutdown logged earlier.
  EXPECT_EQ(log.mid(log.size() - 2), QStringList({QStringLiteral("session.saveOnQuit"),
                                                  QStringLiteral("session.saveStores")}))
      << "the window saves whatever is left on its way out";
}

TEST_F(MainWindowTest, ExecReturnsWhenTheWindowIsClosed) {
  // The click is queued to run once exec's event loop is running; exec then returns 1 as the
  // window closes.
  QTimer::singleShot(0, &window, [this] { button(kClose)->click(); });
  EXPECT_EQ(window.exec(), 1);
  EXPECT_FALSE(window.isVisible());
}

TEST_F(MainWindowTest, AboutBoxHoldsOffOtherPopupsWhileItIsUp) {
  start();
  QStringList aboutTexts;
  // Runs inside the About box's modal loop, started by the Help click below. It checks the box's
  // id, collects its label texts, clicks close while the box is up, and then dismisses the box
  // with Enter.
  QTimer::singleShot(0, &window, [&] {
    QWidget* about = QApplication::activeModalWidget();
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(about->property("controlId").toInt(), 100);
    for (const QLabel* text : about->findChildren<QLabel*>()) aboutTexts << text->text();
    button(kClose)->click();  // quitting waits until the About box is gone
    QTest::keyClick(about, Qt::Key_Enter);
  });
  QTest::mouseClick(button(kHelp), Qt::LeftButton);
  // The About box's labels include its version line.
  EXPECT_TRUE(aboutTexts.contains(QStringLiteral("Kestrovia 1.0.7")));
  // The close clicked while the box was up asked no question, and the window is still shown.
  EXPECT_TRUE(fakes.messages.asked.isEmpty());
  EXPECT_TRUE(window.isVisible());
}

TEST_F(MainWindowTest, HidingTheWindowDoesNotEndIt) {
  bool stillRunning = false;
  // Hides the window as soon as exec starts. Twenty milliseconds later the flag is set, the window
  // shown again and closed; exec returns only then, so hiding did not end the loop.
  QTimer::singleShot(0, &window, [this] { window.hide(); });
  QTimer::singleShot(20, &window, [&] {
    stillRunning = true;
    window.show();
    button(kClose)->click();
  });
  EXPECT_EQ(window.exec(), 1);
  EXPECT_TRUE(stillRunning);
}

TEST_F(MainWindowTest, DraggingTheSkinMovesTheWindow) {
  start();
  const QPoint before = window.pos();
  const QPoint grip(4, 300);  // the skin's left edge, no control there
  // Presses at the grip with its matching global position; the later move keeps the local position
  // and changes only the global one, so the window follows the global offset of (30, 12).
  QMouseEvent press(QEvent::MouseButtonPress, grip, window.mapToGlobal(QPointF(grip)),
                    Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&window, &press);
  const QPointF to = window.mapToGlobal(QPointF(grip)) + QPointF(30, 12);
  QMouseEvent move(QEvent::MouseMove, grip, to, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&window, &move);
  EXPECT_EQ(window.pos(), before + QPoint(30, 12));
}

TEST_F(MainWindowTest, MinimiseButtonMinimises) {
  start();
  QTest::mouseClick(button(kMinimise), Qt::LeftButton);
  EXPECT_TRUE(window.isMinimized());
}

// "Login" waits for every line to be free; "CheckRate" always opens the
// account window (registering from it is refused during a call).
TEST_F(MainWindowTest, LoginCheckRateAndVoiceTestOpenTheirWindows) {
  start();
  // With a call on any line, Login is refused silently, with no account window, while CheckRate
  // still opens it.
  session.anyCall = true;
  QTest::mouseClick(button(kLogin), Qt::LeftButton);
  EXPECT_FALSE(log.contains(QStringLiteral("session.runAccountWindow")));
  QTest::mouseClick(button(kCheckRate), Qt::LeftButton);
  EXPECT_EQ(log.count(QStringLiteral("session.runAccountWindow")), 1);
  session.anyCall = false;
  QTest::mouseClick(button(kLogin), Qt::LeftButton);
  EXPECT_EQ(log.count(QStringLiteral("session.runAccountWindow")), 2);
  QTest::mouseClick(button(kVoiceTest), Qt::LeftButton);
  EXPECT_TRUE(log.contains(QStringLiteral("session.showVoiceTest")));
}

TEST_F(MainWindowTest, SignInFormTakesTabsWhileNotRegistered) {
  start();
  session.registered = false;
  // Refreshing after the flag drops shows the sign-in form in place of the dialer.
  window.refreshRegistration();
  ASSERT_TRUE(control(window, kUserName)->isVisible());
  // The first Tab, from the number entry, lands on the user name; the next moves to the password.
  QTest::keyClick(focus(), Qt::Key_Tab);
  EXPECT_EQ(focus(), control(window, kUserName));
  QTest::keyClick(focus(), Qt::Key_Tab);
  EXPECT_EQ(focus(), control(window, kPassword));
  // Shift+Tab from the password moves forward to Save Password and shows its one message.
  QTest::keyClick(focus(), Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(focus(), control(window, kSavePassword));
  EXPECT_EQ(fakes.messages.shown,
            QStringList({QStringLiteral("Shif+Tab is not working on this registration page")}));
}

TEST_F(MainWindowTest, MyAccountOpensThePageThroughTheShell) {
  start();
  QTest::mouseClick(button(kMyAccount), Qt::LeftButton);
  EXPECT_EQ(fakes.shell.opened, QStringList({QStringLiteral("http://127.0.0.1/account")}));
  // Opening the page leaves the focus back in the number entry.
  EXPECT_EQ(focus(), control(window, kNumberEntry));
}

}  // namespace

namespace {

// A mixer control ranging from 0 to 65535; when not available, every query returns -1 and setting
// the volume has no effect.
class FakeVolume : public IVolume {
 public:
  explicit FakeVolume(bool available, long volume = 0) : available(available), volume(volume) {}
  bool Available() const override { return available; }
  void Enable() override { enabled = true; }
  void Disable() override { enabled = false; }
  long Step() const override { return available ? 65535 : -1; }
  long Minimum() const override { return available ? 0 : -1; }
  long Maximum() const override { return available ? 65535 : -1; }
  long Volume() const override { return available ? volume : -1; }
  void SetVolume(long value) override {
    // Values outside the range are dropped and the old volume kept.
    if (available && value >= 0 && value <= 65535) volume = value;
  }
  void SetChangeCallback(ChangeCallback callback) override { changed = std::move(callback); }

  bool available;
  long volume;
  bool enabled = false;
  ChangeCallback changed;
};

TEST_F(MainWindowTest, VolumeSlidersShowSetAndFollowTheMixer) {
  FakeVolume speaker(true, 40000);
  FakeVolume mic(false);
  window.setVolumeControls(speaker, mic);
  auto* speakerSlider = control<CBitmapSlider>(window, kSpeakerSlider);
  auto* micSlider = control<CBitmapSlider>(window, kMicSlider);
  // The speaker slider takes the mixer's 40000 without writing it back; the unavailable mic's
  // slider keeps 32000, a position of its own.
  EXPECT_EQ(speakerSlider->getPos(), 40000) << "the system's volume is shown, not changed";
  EXPECT_EQ(speaker.volume, 40000);
  EXPECT_TRUE(speaker.enabled);
  EXPECT_EQ(micSlider->getPos(), 32000);

  // Moving the slider sets the mixer volume as it moves, before any release.
  emit speakerSlider->positionMoving(kSpeakerSlider, 1000);
  EXPECT_EQ(speaker.volume, 1000);
  ASSERT_TRUE(speaker.changed);
  // A change reported by the mixer moves the slider to match.
  speaker.changed(speaker, 20000);  // another mixer program turned it up
  EXPECT_EQ(speakerSlider->getPos(), 20000);

  emit micSlider->positionMoving(kMicSlider, 5000);  // no mixer control: no effect
  EXPECT_EQ(mic.volume, 0);
  // The unavailable mic gets no volume change and no change callback.
  EXPECT_FALSE(mic.changed);
}

// Every way a caller's, the operator's or a file's text reaches the window
// shows it as the characters it is made of, and drawing it loads nothing.
class HostileText : public MainWindowTest, public ::testing::WithParamInterface<size_t> {
 protected:
  // Also checks that the label shows plain text, so markup in the text is never interpreted.
  QLabel* plainLabel(int id) {
    auto* label = control<QLabel>(window, id);
    EXPECT_EQ(label->textFormat(), Qt::PlainText) << id;
    return label;
  }
};

TEST_P(HostileText, ShowsLiterallyEverywhere) {
  const QString text = hostileTexts().at(GetParam());
  session.header = text;
  session.footer = text;
  start();
  for (int id : {kHeaderLabel, kFooterLabel}) {
    QLabel* label = plainLabel(id);
    // Header and footer are elided on the right to fit the label's width; the whole text goes into
    // the tooltip, compared by words after whitespace is simplified.
    EXPECT_EQ(label->text(), label->fontMetrics().elidedText(text, Qt::ElideRight, label->width()));
    EXPECT_EQ(toolTipWords(label->toolTip()), text.simplified());
    EXPECT_FALSE(toolTipLoadsAnImage(label->toolTip()));
  }
  CallView& calls = window.callView();
  calls.setNumberText(text);
  calls.setRateText(text);
  calls.setTransferStatusText(text);
  calls.setLineButtonFace(1, LineButtonFace{text, 0, 0});
  window.setLabelText(kBalanceLabel, text);
  window.setLabelText(kStatusLabel, text);
  // Each setter leaves its label holding exactly the text it was given.
  for (int id : {kNumberLabel, kStatusLabel, kRateLabel, kHeaderLabel, kBalanceLabel})
    EXPECT_EQ(plainLabel(id)->text(), text) << id;
  EXPECT_EQ(toolTipWords(button(kLine1 + 1)->toolTip()), text.simplified());
  EXPECT_FALSE(toolTipLoadsAnImage(button(kLine1 + 1)->toolTip()));
  // Renders the whole window with all these texts in place, so the test also covers drawing them.
  window.grab();
}

// One test per entry of hostileTexts, with the count read when the suite is set up.
INSTANTIATE_TEST_SUITE_P(Texts, HostileText, ::testing::Range<size_t>(0, hostileTexts().size()));

// A call ringing on Line 2 while Line 1 talks must be seen, not only read
// in a tooltip: each state has a look of its own, and an idle line its own,
// on a selected line (Line 1) as on another (Line 2).
TEST_F(MainWindowTest, LineButtonsShowTheirLinesStateAtAGlance) {
  start();
  CallView& calls = window.callView();
  for (const int line : {0, 1}) {
    SCOPED_TRACE(line);
    QAbstractButton* lineButton = button(kLine1 + line);
    EXPECT_EQ(lineButton->isChecked(), line == 0);
    const QImage idle = lineButton->grab().toImage();
    std::vector<QImage> looks{idle};
    // Each state must render differently from idle and from every state drawn before it on that
    // button.
    for (const LineLook look :
         {LineLook::Connected, LineLook::Ringing, LineLook::Held, LineLook::Conference}) {
      calls.setLineButtonFace(line, LineButtonFace{QStringLiteral("Line"), 0, 0, look});
      const QImage shown = lineButton->grab().toImage();
      for (const QImage& other : looks) EXPECT_NE(shown, other) << int(look);
      looks.push_back(shown);
    }
    calls.setLineButtonFace(line, LineButtonFace{QStringLiteral("Line"), 0, 0, LineLook::Idle});
    // Going back to Idle must reproduce the first idle image pixel for pixel.
    EXPECT_EQ(lineButton->grab().toImage(), idle);
  }
}

}  // namespace
