/*
 * Tests how KeyboardFilter sends key presses on, in two modes chosen by the session's registered
 * flag. When not registered, keys work the sign-in form: Tab moves through its fields, Escape and
 * F4 ask before closing, and Enter is swallowed. When registered, keys work the dialer: F1 to F6
 * act as line buttons, Enter dials or hangs up once per press, and typed text and backspace go to
 * call control. The result of keyPressed says whether the filter consumed the key; false leaves it
 * to the focused control. The fixture's log shows what reached the session, the view and the
 * popups.
 */
#include <Qt>

#include "LogicFixture.h"
#include "platform/DataFolder.h"

namespace {

using Field = MainWindowView::SignInField;

// A press carrying text and no key code, the way a typed character arrives.
KeyPress typed(const QString& text) { return {0, false, text}; }
// A press with a key code and no text, with shift held if asked.
KeyPress key(int code, bool shift = false) { return {code, shift, QString()}; }

class SignInFormKeys : public LogicFixture {
 protected:
  // Runs before each test body, so every press here goes through the sign-in form's handling.
  void SetUp() override { session.registered = false; }
};

TEST_F(SignInFormKeys, EscapeAndF4AskBeforeClosing) {
  for (const int code : {int(Qt::Key_Escape), int(Qt::Key_F4)}) {
    // Cleared for each key, so the checks below see only that key's effects.
    log.clear();
    EXPECT_TRUE(keyboard.keyPressed(key(code)));
    EXPECT_TRUE(log.contains(
        QStringLiteral("ask Are you sure you want to close Application [Confirm to Quit]")));
    // No answer is queued, so the prompt is answered Ok. Quitting from the form ends by closing
    // the window, with no engine shutdown on the way.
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

// Tab moves from None to UserName, then Password, then SavePassword, and from SavePassword it
// wraps back to UserName.
INSTANTIATE_TEST_SUITE_P(Fields, TabCycle,
                         ::testing::Values(TabCase{Field::None, Field::UserName},
                                           TabCase{Field::UserName, Field::Password},
                                           TabCase{Field::Password, Field::SavePassword},
                                           TabCase{Field::SavePassword, Field::UserName}));

TEST_F(SignInFormKeys, ShiftTabWarnsAndStillMovesTheFocus) {
  view.focused = Field::UserName;
  // Shift+Tab does not go back: from UserName it still moves forward to Password, and the message
  // is logged after that.
  EXPECT_TRUE(keyboard.keyPressed(key(Qt::Key_Backtab, true)));
  EXPECT_EQ(view.focused, Field::Password);
  EXPECT_EQ(log.last(),
            QStringLiteral("message Shif+Tab is not working on this registration page"));
}

TEST_F(SignInFormKeys, EnterIsSwallowedAndOtherKeysReachTheForm) {
  EXPECT_TRUE(keyboard.keyPressed(key(Qt::Key_Return)));
  // Typed text and keys such as F1 are not consumed, so they reach the form's own fields; nothing
  // is logged for them.
  EXPECT_FALSE(keyboard.keyPressed(typed(QStringLiteral("a"))));
  EXPECT_FALSE(keyboard.keyPressed(key(Qt::Key_F1)));
  EXPECT_TRUE(log.isEmpty());
}

using DialerKeys = LogicFixture;

TEST_F(DialerKeys, EscapeOnlyReturnsTheFocus) {
  EXPECT_TRUE(keyboard.keyPressed(key(Qt::Key_Escape)));
  // Registered, Escape does nothing but return the focus to the number entry.
  EXPECT_EQ(log, QStringList({QStringLiteral("view.focusNumberEntry")}));
}

class FunctionKeys : public LogicFixture, public ::testing::WithParamInterface<int> {};

TEST_P(FunctionKeys, GoToCallControlAsTheirLineButton) {
  // F1 plus n reaches the session as functionKey n, so F1 is line button 0 and F6 is line button
  // 5.
  EXPECT_TRUE(keyboard.keyPressed(key(Qt::Key_F1 + GetParam())));
  EXPECT_EQ(log, QStringList{QStringLiteral("session.functionKey %1").arg(GetParam())});
}

// Range stops before its end, so parameters 0 to 5 run.
INSTANTIATE_TEST_SUITE_P(F1ToF6, FunctionKeys, ::testing::Range(0, 6));

TEST_F(DialerKeys, EnterDialsOrHangsUp) {
  EXPECT_TRUE(keyboard.keyPressed(key(Qt::Key_Enter)));
  // Releasing Enter between the two presses lets the Return press act too; each press counts one
  // dial and one user action.
  keyboard.keyReleased(Qt::Key_Enter);
  EXPECT_TRUE(keyboard.keyPressed(key(Qt::Key_Return)));
  EXPECT_EQ(log.count(QStringLiteral("session.dialOrHangUp")), 2);
  EXPECT_EQ(session.userActions, 2);
}

// The X server repeats a key whose release it never got; each repeat must
// not dial again (nor dismiss the message the last one opened, and so on).
TEST_F(DialerKeys, EnterHeldDownActsOnceUntilItIsReleased) {
  KeyPress repeated = key(Qt::Key_Return);
  // A repeat is flagged as such, yet the filter still consumes it without acting.
  repeated.autoRepeat = true;
  EXPECT_TRUE(keyboard.keyPressed(key(Qt::Key_Return)));
  EXPECT_TRUE(keyboard.keyPressed(key(Qt::Key_Return)));
  EXPECT_TRUE(keyboard.keyPressed(repeated));
  // Releasing some other key does not end the hold on Return.
  keyboard.keyReleased(Qt::Key_1);
  // Enter while Return is still held is swallowed as well, so the two keys share a single held
  // state.
  EXPECT_TRUE(keyboard.keyPressed(key(Qt::Key_Enter)));
  EXPECT_EQ(log.count(QStringLiteral("session.dialOrHangUp")), 1);
  EXPECT_EQ(session.userActions, 1);

  // Only releasing the held key lets the next press dial again.
  keyboard.keyReleased(Qt::Key_Return);
  EXPECT_TRUE(keyboard.keyPressed(key(Qt::Key_Return)));
  EXPECT_EQ(log.count(QStringLiteral("session.dialOrHangUp")), 2);
}

// Typed characters and backspace are call control's: the filter takes them
// away from the focused control and hands them on as they are.
TEST_F(DialerKeys, CharactersAndBackspaceGoToCallControl) {
  // Each character is consumed and handed on one at a time, letters as well as keypad characters,
  // with no check on what it is.
  for (const QString& text : {QStringLiteral("1"), QStringLiteral("#"), QStringLiteral("a")})
    EXPECT_TRUE(keyboard.keyPressed(typed(text)));
  EXPECT_TRUE(keyboard.keyPressed(key(Qt::Key_Backspace)));
  EXPECT_EQ(log, (QStringList{QStringLiteral("session.keyCharacter 1"),
                              QStringLiteral("session.keyCharacter #"),
                              QStringLiteral("session.keyCharacter a"),
                              QStringLiteral("session.keyCharacter backspace")}));
}

TEST_F(DialerKeys, KeysWithoutTextReachTheControls) {
  EXPECT_FALSE(keyboard.keyPressed(key(Qt::Key_Left)));
  // Tab is not consumed while registered, so focus movement is left to the controls.
  EXPECT_FALSE(keyboard.keyPressed(key(Qt::Key_Tab)));
  EXPECT_TRUE(log.isEmpty());
}

}  // namespace
