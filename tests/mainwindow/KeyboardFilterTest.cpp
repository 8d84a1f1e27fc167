#include <Qt>

#include "LogicFixture.h"
#include "platform/DataFolder.h"

namespace {

using Field = MainWindowView::SignInField;

KeyPress typed(const QString& text) { return {0, false, text}; }
KeyPress key(int code, bool shift = false) { return {code, shift, QString()}; }

class SignInFormKeys : public LogicFixture {
 protected:
  void SetUp() override { session.registered = false; }
};

TEST_F(SignInFormKeys, EscapeAndF4AskBeforeClosing) {
  for (const int code : {int(Qt::Key_Escape), int(Qt::Key_F4)}) {
    log.clear();
    EXPECT_TRUE(keyboard.keyPressed(key(code)));
    EXPECT_TRUE(log.contains(
        QStringLiteral("ask Are you sure you want to close Application [Confirm to Quit]")));
    EXPECT_EQ(log.last(), QStringLiteral("view.closeWindow"));
    EXPECT_FALSE(log.contains(QStringLiteral("session.shutdownEngine")));
  }
}

struct TabCase {
  Field from;
  Field to;
};

class TabCycle : public SignInFormKeys, public ::testing::WithParamInterface<TabCase> {};

TEST_P(TabCycle, MovesToTheNextFieldOfTheForm) {
  view.focused = GetParam().from;
  EXPECT_TRUE(keyboard.keyPressed(key(Qt::Key_Tab)));
  EXPECT_EQ(view.focused, GetParam().to);
  EXPECT_TRUE(log.filter(QStringLiteral("message")).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Fields, TabCycle,
                         ::testing::Values(TabCase{Field::None, Field::UserName},
                                           TabCase{Field::UserName, Field::Password},
                                           TabCase{Field::Password, Field::SavePassword},
                                           TabCase{Field::SavePassword, Field::UserName}));

TEST_F(SignInFormKeys, ShiftTabWarnsAndStillMovesTheFocus) {
  view.focused = Field::UserName;
  EXPECT_TRUE(keyboard.keyPressed(key(Qt::Key_Backtab, true)));
  EXPECT_EQ(view.focused, Field::Password);
  EXPECT_EQ(log.last(),
            QStringLiteral("message Shif+Tab is not working on this registration page"));
}

TEST_F(SignInFormKeys, EnterIsSwallowedAndOtherKeysReachTheForm) {
  EXPECT_TRUE(keyboard.keyPressed(key(Qt::Key_Return)));
  EXPECT_FALSE(keyboard.keyPressed(typed(QStringLiteral("a"))));
  EXPECT_FALSE(keyboard.keyPressed(key(Qt::Key_F1)));
  EXPECT_TRUE(log.isEmpty());
}

using DialerKeys = LogicFixture;

TEST_F(DialerKeys, EscapeOnlyReturnsTheFocus) {
  EXPECT_TRUE(keyboard.keyPressed(key(Qt::Key_Escape)));
  EXPECT_EQ(log, QStringList({QStringLiteral("view.focusNumberEntry")}));
}

class FunctionKeys : public LogicFixture, public ::testing::WithParamInterface<int> {};

TEST_P(FunctionKeys, CheckTheirLineOnly) {
  EXPECT_TRUE(keyboard.keyPressed(key(Qt::Key_F1 + GetParam())));
  EXPECT_EQ(view.checkedLine, GetParam());
}

INSTANTIATE_TEST_SUITE_P(F1ToF6, FunctionKeys, ::testing::Range(0, 6));

TEST_F(DialerKeys, EnterDialsOrHangsUp) {
  EXPECT_TRUE(keyboard.keyPressed(key(Qt::Key_Enter)));
  EXPECT_TRUE(keyboard.keyPressed(key(Qt::Key_Return)));
  EXPECT_EQ(log.count(QStringLiteral("session.dialOrHangUp")), 2);
}

TEST_F(DialerKeys, DigitsAreAppendedWithTheirToneAndDtmf) {
  for (const QString& digit :
       {QStringLiteral("1"), QStringLiteral("*"), QStringLiteral("#"), QStringLiteral("0")})
    EXPECT_TRUE(keyboard.keyPressed(typed(digit)));
  EXPECT_EQ(view.number, QStringLiteral("1*#0"));
  EXPECT_EQ(fakes.sound.played,
            QStringList({datafolder::workingFile(QStringLiteral("Dtmf-1.wav")),
                         datafolder::workingFile(QStringLiteral("Dtmf-star.wav")),
                         datafolder::workingFile(QStringLiteral("Dtmf-pound.wav")),
                         datafolder::workingFile(QStringLiteral("Dtmf-0.wav"))}));
  EXPECT_EQ(log, QStringList(
                     {QStringLiteral("session.sendDtmf 1"), QStringLiteral("session.sendDtmf *"),
                      QStringLiteral("session.sendDtmf #"), QStringLiteral("session.sendDtmf 0")}));
  EXPECT_TRUE(view.hangUpEnabled);
  EXPECT_EQ(view.dialTooltip, QStringLiteral("Dial"));
}

TEST_F(DialerKeys, LineThatTakesNoNumberStillPlaysTheTone) {
  session.acceptsNumber = false;
  keyboard.keyPressed(typed(QStringLiteral("5")));
  EXPECT_TRUE(view.number.isEmpty());
  EXPECT_EQ(fakes.sound.played.size(), 1);
}

TEST_F(DialerKeys, OtherCharactersAreSwallowed) {
  for (const QString& text : {QStringLiteral("a"), QStringLiteral("."), QStringLiteral("+")})
    EXPECT_TRUE(keyboard.keyPressed(typed(text)));
  EXPECT_TRUE(view.number.isEmpty());
  EXPECT_TRUE(fakes.sound.played.isEmpty());
}

TEST_F(DialerKeys, KeysWithoutTextReachTheControls) {
  EXPECT_FALSE(keyboard.keyPressed(key(Qt::Key_Left)));
  EXPECT_FALSE(keyboard.keyPressed(key(Qt::Key_Tab)));
}

TEST_F(DialerKeys, TwentySixthDigitIsRefusedAndBackspaceStillWorks) {
  view.number = QString(25, QLatin1Char('7'));
  EXPECT_TRUE(keyboard.keyPressed(typed(QStringLiteral("8"))));
  EXPECT_EQ(view.number, QString(25, QLatin1Char('7')));
  EXPECT_EQ(log, QStringList({QStringLiteral("view.hideSideWindows"),
                              QStringLiteral("message You can enter upto 25 digits")}));
  EXPECT_TRUE(fakes.sound.played.isEmpty());

  EXPECT_TRUE(keyboard.keyPressed(key(Qt::Key_Backspace)));
  EXPECT_EQ(view.number, QString(24, QLatin1Char('7')));
  EXPECT_TRUE(keyboard.keyPressed(typed(QStringLiteral("8"))));
  EXPECT_EQ(view.number.size(), 25);
}

TEST_F(DialerKeys, DotIsExemptFromTheLimitButNotTyped) {
  view.number = QString(25, QLatin1Char('7'));
  EXPECT_TRUE(keyboard.keyPressed(typed(QStringLiteral("."))));
  EXPECT_TRUE(log.isEmpty());
}

struct BackspaceCase {
  const char* before;
  bool canRedial;
  const char* after;
  const char* tooltip;
};

class Backspace : public LogicFixture, public ::testing::WithParamInterface<BackspaceCase> {};

TEST_P(Backspace, RemovesTheLastDigitAndSetsTheDialTooltip) {
  view.number = QString::fromUtf8(GetParam().before);
  session.canRedial = GetParam().canRedial;
  EXPECT_TRUE(keyboard.keyPressed(key(Qt::Key_Backspace)));
  EXPECT_EQ(view.number, QString::fromUtf8(GetParam().after));
  EXPECT_EQ(view.dialTooltip, QString::fromUtf8(GetParam().tooltip));
  EXPECT_TRUE(view.hangUpEnabled);
}

INSTANTIATE_TEST_SUITE_P(Cases, Backspace,
                         ::testing::Values(BackspaceCase{"12", true, "1", "Dial"},
                                           BackspaceCase{"1", true, "", "ReDial"},
                                           BackspaceCase{"1", false, "", "Dial"},
                                           BackspaceCase{"", true, "", "ReDial"}));

}  // namespace
