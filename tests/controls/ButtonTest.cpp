/*
 * Exercises CButtonST, a bitmap button that can act as a check box, play sounds, open an address,
 * pop up a menu and track hover. Looks are checked by grabbing the widget and reading pixels,
 * mostly the centre of a 40 by 20 bitmap, while sounds and opened addresses go to fakes. Hover
 * tests need a shown and active window, which showActive waits for before any event is sent.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QEnterEvent>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include "controls/CButtonST.h"
#include "support/FakeServices.h"

namespace {

// A solid pixmap, so any single pixel shows which bitmap is drawn.
QPixmap filled(const QColor& colour) {
  QPixmap pixmap(40, 20);
  pixmap.fill(colour);
  return pixmap;
}

// (20, 10) is the centre of the 40 by 20 bitmaps used here.
QColor centreOf(QWidget& widget) { return widget.grab().toImage().pixelColor(20, 10); }

void sendEnter(QWidget& widget) {
  // QEnterEvent takes local, scene and global positions; the local point (5, 5) lies inside the
  // button.
  QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), widget.mapToGlobal(QPointF(5, 5)));
  QApplication::sendEvent(&widget, &enter);
}

void sendLeave(QWidget& widget) {
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(&widget, &leave);
}

class ButtonTest : public ::testing::Test {
 protected:
  // Red is the normal bitmap and green the hover bitmap, with the middle slot left empty;
  // sizeToContent then fits the button to 40 by 20.
  void SetUp() override {
    button.setBitmaps(filled(Qt::red), std::nullopt, filled(Qt::green));
    button.sizeToContent();
  }
  void showActive() {
    button.show();
    button.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&button));
  }

  CButtonST button{1000};
};

TEST_F(ButtonTest, TakesTheSizeOfItsBitmap) { EXPECT_EQ(button.size(), QSize(40, 20)); }

// state goes to setCheck after the button is checked; read is what getCheck must return then.
struct CheckCase {
  int state;
  int read;
};

class SetCheck : public ButtonTest, public ::testing::WithParamInterface<CheckCase> {};

// Starting from checked shows that 0, 3 and -1 all clear the check, while 1 and 2 read back as 1.
TEST_P(SetCheck, OneAndTwoCheckAnythingElseUnchecks) {
  button.setCheckBox(true);
  button.setCheck(1);
  button.setCheck(GetParam().state);
  EXPECT_EQ(button.getCheck(), GetParam().read);
}

INSTANTIATE_TEST_SUITE_P(States, SetCheck,
                         ::testing::Values(CheckCase{0, 0}, CheckCase{1, 1}, CheckCase{2, 1},
                                           CheckCase{3, 0}, CheckCase{-1, 0}));

TEST_F(ButtonTest, CheckBoxModeTogglesOnEachClick) {
  button.setCheckBox(true);
  QTest::mouseClick(&button, Qt::LeftButton);
  EXPECT_EQ(button.getCheck(), 1);
  QTest::mouseClick(&button, Qt::LeftButton);
  EXPECT_EQ(button.getCheck(), 0);
}

// Outside check-box mode a click emits clicked once and the check stays 0.
TEST_F(ButtonTest, PlainButtonClickReachesTheParentAndStaysUnchecked) {
  QSignalSpy clicked(&button, &QAbstractButton::clicked);
  QTest::mouseClick(&button, Qt::LeftButton);
  EXPECT_EQ(clicked.count(), 1);
  EXPECT_EQ(button.getCheck(), 0);
}

// setSounds takes the click sound first and the hover sound second.
TEST_F(ButtonTest, ClickPlaysItsSoundAndOpensItsAddress) {
  FakeServices fakes;
  button.setSounds(&fakes.sound, QStringLiteral("click.wav"), QString());
  button.setUrl(QStringLiteral("https://example.org/help"), &fakes.shell);
  QTest::mouseClick(&button, Qt::LeftButton);
  EXPECT_EQ(fakes.sound.played, QStringList({QStringLiteral("click.wav")}));
  EXPECT_EQ(fakes.shell.opened, QStringList({QStringLiteral("https://example.org/help")}));
}

// In check-box mode a click toggles the check but opens no address.
TEST_F(ButtonTest, CheckBoxDoesNotOpenItsAddress) {
  FakeServices fakes;
  button.setCheckBox(true);
  button.setUrl(QStringLiteral("https://example.org/help"), &fakes.shell);
  QTest::mouseClick(&button, Qt::LeftButton);
  EXPECT_TRUE(fakes.shell.opened.isEmpty());
}

// The timer fires inside the menu's loop opened by the click; two Down keys reach the second
// action, and menuCommand carries that action's data value, not its position.
TEST_F(ButtonTest, MenuChoiceIsEmittedAsItsCommand) {
  QMenu menu;
  menu.addAction(QStringLiteral("Account Login"))->setData(32771);
  menu.addAction(QStringLiteral("Feedback"))->setData(32796);
  button.setMenu(&menu);
  QSignalSpy commands(&button, &CButtonST::menuCommand);
  QTimer::singleShot(0, &menu, [&menu] {
    QTest::keyClick(&menu, Qt::Key_Down);
    QTest::keyClick(&menu, Qt::Key_Down);
    QTest::keyClick(&menu, Qt::Key_Return);
  });
  QTest::mouseClick(&button, Qt::LeftButton);
  ASSERT_EQ(commands.count(), 1);
  EXPECT_EQ(commands.at(0).at(0).toInt(), 32796);
}

// Entering in an active window shows the green hover bitmap and plays the hover sound once;
// leaving restores red.
TEST_F(ButtonTest, HoverFollowsTheCursorAndPlaysItsSound) {
  FakeServices fakes;
  button.setSounds(&fakes.sound, QString(), QStringLiteral("hover.wav"));
  showActive();
  sendEnter(button);
  EXPECT_TRUE(button.isHovering());
  EXPECT_EQ(centreOf(button), QColor(Qt::green));
  sendLeave(button);
  EXPECT_FALSE(button.isHovering());
  EXPECT_EQ(centreOf(button), QColor(Qt::red));
  EXPECT_EQ(fakes.sound.played, QStringList({QStringLiteral("hover.wav")}));
}

// The first enter comes before the button is shown, so its window is not active; the second comes
// after hover tracking is turned off. Neither starts a hover.
TEST_F(ButtonTest, NoHoverWithoutTrackingOrInAnInactiveWindow) {
  sendEnter(button);
  EXPECT_FALSE(button.isHovering());
  showActive();
  button.setHoverTracking(false);
  sendEnter(button);
  EXPECT_FALSE(button.isHovering());
}

// A focus-out after an enter clears the hover without any leave event.
TEST_F(ButtonTest, LosingTheFocusEndsTheHover) {
  showActive();
  button.setFocus();
  sendEnter(button);
  QFocusEvent focusOut(QEvent::FocusOut);
  QApplication::sendEvent(&button, &focusOut);
  EXPECT_FALSE(button.isHovering());
}

// Checked with no checked bitmap, the button must still look other than the normal red; once a
// checked bitmap is set it is shown, and unchecking brings red back.
TEST_F(ButtonTest, CheckedButtonShowsItsCheckedBitmapOrLooksPressed) {
  button.setCheckBox(true);
  button.setCheck(1);
  EXPECT_NE(centreOf(button), QColor(Qt::red));
  button.setCheckedBitmap(filled(Qt::blue));
  EXPECT_EQ(centreOf(button), QColor(Qt::blue));
  button.setCheck(0);
  EXPECT_EQ(centreOf(button), QColor(Qt::red));
}

// With only the red bitmap set, pressed and disabled must each change the centre pixel and differ
// from each other.
TEST_F(ButtonTest, PressedAndDisabledLooksDifferFromNormal) {
  const QColor normal = centreOf(button);
  button.setDown(true);
  const QColor pressed = centreOf(button);
  button.setDown(false);
  button.setEnabled(false);
  const QColor disabled = centreOf(button);
  EXPECT_EQ(normal, QColor(Qt::red));
  EXPECT_NE(pressed, normal);
  EXPECT_NE(disabled, normal);
  EXPECT_NE(disabled, pressed);
}

// Counts near-white pixels: with the black out colour there are none, and once checked the caption
// takes the white checked colour, giving more than ten. Large bold text makes enough pixels, and
// the blue bitmap has no near-white pixels of its own.
TEST_F(ButtonTest, CheckedCaptionTakesItsOwnColour) {
  button.setCheckBox(true);
  button.setCheckedBitmap(filled(Qt::blue));
  button.setText(QStringLiteral("WWW"));
  button.setCaptionShown(true);
  button.setColour(CButtonST::ColourSlot::ForegroundOut, Qt::black);
  button.setColour(CButtonST::ColourSlot::ForegroundChecked, Qt::white);
  QFont big = button.font();
  big.setPixelSize(16);
  big.setBold(true);
  button.setFont(big);
  auto whitish = [this] {
    const QImage image = button.grab().toImage();
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) {
        const QColor pixel = image.pixelColor(x, y);
        count += pixel.red() > 220 && pixel.green() > 220 && pixel.blue() > 220;
      }
    return count;
  };
  EXPECT_EQ(whitish(), 0);
  button.setCheck(1);
  EXPECT_GT(whitish(), 10);
}

// Without bitmaps the BackgroundOut colour fills the button, as the corner pixel (1, 1) shows.
TEST(ButtonWithoutBitmaps, DrawsItsCaptionOnItsColours) {
  CButtonST button(1191);
  button.setText(QStringLiteral("CheckRate"));
  button.resize(80, 24);
  button.setColour(CButtonST::ColourSlot::BackgroundOut, Qt::yellow);
  const QImage image = button.grab().toImage();
  EXPECT_EQ(image.pixelColor(1, 1), QColor(Qt::yellow));
}

}  // namespace
