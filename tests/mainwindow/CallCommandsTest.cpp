// The main window's call buttons, pressed by id, each reach their own
// command of call control.
#include "CallControlFixture.h"
#include "mainwindow/CallCommands.h"
#include "mainwindow/MainWindowLayout.h"

namespace {

using namespace mainwindow;

class CallCommandsTest : public CallControlTest {
 protected:
  // Goes through runCallCommand with a control id, the same entry the window's buttons use.
  void press(int controlId) { runCallCommand(calls, controlId); }
  void pressKeys(const char* keys) {
    // One press per character up to the terminating null, so keyId must map every character a test
    // types.
    for (const char* key = keys; *key; ++key) press(keyId(*key));
  }
  // Two connected calls, Line 2 selected; the engine's record cleared.
  void connectTwoLines() {
    connectOutgoing("100", 41);
    press(kLine1 + 1);
    connectOutgoing("200", 42);
    fake.reset();
  }
};

TEST_F(CallCommandsTest, KeypadKeysTypeTheirOwnCharacters) {
  pressKeys("123456789*0#");
  EXPECT_EQ(view.number, QStringLiteral("123456789*0#"));
}

TEST_F(CallCommandsTest, BackRemovesOneCharacterAndClearTheRest) {
  pressKeys("120");
  press(kBack);
  EXPECT_EQ(view.number, QStringLiteral("12"));
  press(kClear);
  EXPECT_TRUE(view.number.isEmpty());
}

TEST_F(CallCommandsTest, LineButtonsSelectTheirLine) {
  // Lines are pressed out of order, so each press must select its own line from kLine1 plus the
  // index rather than step from the current one.
  for (int line : {2, 0, 3, 1}) {
    press(kLine1 + line);
    EXPECT_EQ(context().nCurrentLine, line);
  }
}

TEST_F(CallCommandsTest, AutoAnswerAndDoNotDisturbToggleTheirOwnFlag) {
  press(kAutoAnswer);
  EXPECT_TRUE(context().bAutoAnswer);
  EXPECT_FALSE(context().bDoNotDisturb);
  // After do not disturb is set, a second auto answer press turns auto answer off, leaving only do
  // not disturb set.
  press(kDoNotDisturb);
  press(kAutoAnswer);
  EXPECT_FALSE(context().bAutoAnswer);
  EXPECT_TRUE(context().bDoNotDisturb);
}

TEST_F(CallCommandsTest, DialHangUpAndRedialPlaceAndEndCalls) {
  pressKeys("2001");
  calls.dialer().OnUserAction();
  press(kDial);
  for (int code : {1, 3, 5}) state(41, code);
  press(kHangUp);
  state(41, 6);
  calls.dialer().OnUserAction();
  press(kRedial);
  // Redial places the same call again, so the engine's record shows the dial, the release, and the
  // identical dial.
  EXPECT_EQ(fake.calls(),
            (EngineCalls{"dll_makeCall(7,sip:2001@sip.example)", "dll_releaseCall(41)",
                         "dll_makeCall(7,sip:2001@sip.example)"}));
}

TEST_F(CallCommandsTest, FeatureButtonsActOnTheConnectedCall) {
  connectTwoLines();
  press(kHold);
  EXPECT_TRUE(line(1).bOnHold);
  // Each feature but the last is pressed again before the next is tried, so each one is tried on a
  // plain connected call.
  press(kHold);
  press(kRecord);
  EXPECT_TRUE(context().bRecording);
  press(kRecord);
  press(kTransfer);
  EXPECT_TRUE(context().bTransferMode);
  press(kTransfer);
  press(kConference);
  EXPECT_TRUE(context().bConference);
}

TEST_F(CallCommandsTest, OnlyCallButtonsAreCallCommands) {
  // Every keypad key, line buttons up to kLine1 + 5, and the call feature buttons count as call
  // commands.
  for (int id : std::initializer_list<int>{keyId('1'), keyId('#'), kDial, kHangUp, kLine1,
                                           kLine1 + 5, kHold, kRecord, kAutoAnswer, kDoNotDisturb,
                                           kRedial, kBack, kClear, kTransfer, kConference})
    EXPECT_TRUE(isCallCommand(id)) << id;
  // The id just past the last line button, kLine1 + kLineButtonTotal, is not one, so the line
  // range ends there; window-level buttons are not call commands either.
  for (int id : std::initializer_list<int>{kStatusLabel, kClose, kHelp, kPlay, kHiddenTransfer,
                                           kAutoConference, kLogin, kSubmit, kVoiceTest,
                                           kLine1 + kLineButtonTotal})
    EXPECT_FALSE(isCallCommand(id)) << id;
}

}  // namespace
