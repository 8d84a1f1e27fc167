/*
 * Drives the dialer through the CallControlTest fixture: keypad and keyboard keys, Enter, Dial,
 * Redial, Hang Up, Clear and Backspace. Each test checks what the view shows, which tones play and
 * the exact engine calls the fake records. On an idle line a key edits the typed number. Into a
 * connected call it goes out as DTMF, and in transfer mode it does both. Dial answers an offered
 * call, brings back a redial number, refuses undialable input and hands the number to a transfer
 * in transfer mode. One user action places at most one call.
 */
#include "CallControlFixture.h"
#include "platform/ProgramFiles.h"

namespace {

// Builds the tone path for a key from the first character of name, so tone("#") gives the pound
// key's path.
QString tone(const char* name) { return callsounds::keyTonePath(QLatin1Char(name[0])); }

// Describes one keypad key: the wav file its tone must come from, and whether pressing it turns
// the dial tooltip from ReDial to Dial. Per the cases, only digits do that, not * or #.
struct KeyCase {
  char key;
  const char* toneFile;
  bool setsDialTooltip;
};

class KeypadKey : public CallControlTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(KeypadKey, AddsTheKeyAndPlaysItsTone) {
  // The tooltip starts at ReDial so the test can see whether the key changes it.
  view.dialTooltip = QStringLiteral("ReDial");
  calls.dialer().OnKeypadKey(QLatin1Char(GetParam().key));
  EXPECT_EQ(view.number, QString(QLatin1Char(GetParam().key)));
  EXPECT_EQ(fakes.sound.played,
            QStringList{programfiles::path(QString::fromUtf8(GetParam().toneFile))});
  EXPECT_EQ(view.dialTooltip, GetParam().setsDialTooltip ? "Dial" : "ReDial");
  EXPECT_TRUE(view.hangUpEnabled);
  // Typing on an idle line sends nothing to the engine.
  EXPECT_EQ(fake.calls(), EngineCalls{});
}

// Cases are named by index because * and # may not appear in a gtest test name.
INSTANTIATE_TEST_SUITE_P(
    Keys, KeypadKey,
    ::testing::Values(KeyCase{'1', "Dtmf-1.wav", true}, KeyCase{'2', "Dtmf-2.wav", true},
                      KeyCase{'3', "Dtmf-3.wav", true}, KeyCase{'4', "Dtmf-4.wav", true},
                      KeyCase{'5', "Dtmf-5.wav", true}, KeyCase{'6', "Dtmf-6.wav", true},
                      KeyCase{'7', "Dtmf-7.wav", true}, KeyCase{'8', "Dtmf-8.wav", true},
                      KeyCase{'9', "Dtmf-9.wav", true}, KeyCase{'0', "Dtmf-0.wav", true},
                      KeyCase{'*', "Dtmf-star.wav", false}, KeyCase{'#', "Dtmf-pound.wav", false}),
    [](const auto& info) { return "Key" + std::to_string(info.index); });

TEST_F(CallControlTest, KeypadDoesNothingWhileNotRegistered) {
  // While not registered, the keypad stores nothing, plays nothing and leaves Hang Up disabled.
  context().bRegistered = false;
  typeNumber("12");
  EXPECT_TRUE(context().strNumber.isEmpty());
  EXPECT_TRUE(fakes.sound.played.isEmpty());
  EXPECT_FALSE(view.hangUpEnabled);
}

TEST_F(CallControlTest, KeyInAConnectedCallIsSentAsDtmfButNotAdded) {
  // Line one gets a connected call with engine id 41. Resetting the fake and the played list drops
  // what the setup recorded, so only the key's effects are compared.
  connectOutgoing("100", 41);
  fake.reset();
  fakes.sound.played.clear();
  calls.dialer().OnKeypadKey(QLatin1Char('5'));
  EXPECT_EQ(fake.calls(), (EngineCalls{"dll_dialDtmf(41,5,1)"}));
  EXPECT_EQ(fakes.sound.played, QStringList{tone("5")});
  EXPECT_EQ(view.number, QStringLiteral("100"));
}

TEST_F(CallControlTest, KeyInTransferModeIsSentAndBuildsTheTransferNumber) {
  connectOutgoing("100", 41);
  // In transfer mode the keys go out as DTMF on call 41 and also build the transfer number, which
  // starts empty here.
  context().bTransferMode = true;
  context().strNumber.clear();
  fake.reset();
  typeNumber("2#");
  EXPECT_EQ(fake.calls(), (EngineCalls{"dll_dialDtmf(41,2,1)", "dll_dialDtmf(41,#,1)"}));
  EXPECT_EQ(view.number, QStringLiteral("2#"));
}

TEST_F(CallControlTest, TwentySixthKeyIsRefusedAndBackspaceStillWorks) {
  // Twenty-five keys fill the number to its limit. The twenty-sixth brings a message and no tone,
  // and Backspace still removes a key afterwards.
  typeNumber("1234567890123456789012345");
  fakes.sound.played.clear();
  calls.dialer().OnKeypadKey(QLatin1Char('6'));
  EXPECT_EQ(view.messages, QStringList{"You can enter upto 25 digits"});
  EXPECT_EQ(context().strNumber.size(), 25);
  EXPECT_TRUE(fakes.sound.played.isEmpty());
  calls.dialer().OnBackspace();
  EXPECT_EQ(view.number, QStringLiteral("123456789012345678901234"));
}

TEST_F(CallControlTest, KeyboardDigitsAddUpAndPlayTheirTones) {
  // Digits and # are added with their tones, while '.', ' ' and 'x' are dropped without a message.
  // '\b' then works as Backspace.
  for (char key : {'7', '#', '.', ' ', 'x'}) calls.dialer().OnKeyCharacter(QLatin1Char(key));
  EXPECT_EQ(view.number, QStringLiteral("7#"));
  EXPECT_EQ(fakes.sound.played, (QStringList{tone("7"), tone("#")}));
  EXPECT_EQ(view.dialTooltip, QStringLiteral("Dial"));
  calls.dialer().OnKeyCharacter(QLatin1Char('\b'));
  EXPECT_EQ(view.number, QStringLiteral("7"));
  EXPECT_TRUE(view.messages.isEmpty());
}

TEST_F(CallControlTest, KeyboardAtTheLimitWarnsForAnyCharacterButDotAndSpace) {
  context().strNumber = QStringLiteral("1234567890123456789012345");
  // At the limit, '.' and ' ' stay silent while 'x' and '3' each bring the warning, hence two
  // messages. '3' still plays its tone although it is not added.
  for (char key : {'.', ' ', 'x', '3'}) calls.dialer().OnKeyCharacter(QLatin1Char(key));
  EXPECT_EQ(view.messages.size(), 2);
  EXPECT_EQ(context().strNumber.size(), 25);
  EXPECT_EQ(fakes.sound.played, QStringList{tone("3")});
}

// A dialled number of 25 digits stays shown during the call; digits sent
// into the call are not added to it, so they are no error.
TEST_F(CallControlTest, KeyboardDtmfIntoACallWithAFullNumberIsNoError) {
  connectOutgoing("1234567890123456789012345", 41);
  fake.reset();
  calls.dialer().OnKeyCharacter(QLatin1Char('9'));
  EXPECT_TRUE(view.messages.isEmpty());
  EXPECT_EQ(fake.calls(), (EngineCalls{"dll_dialDtmf(41,9,1)"}));
}

TEST_F(CallControlTest, DialRefusesWhileNotRegistered) {
  typeNumber("100");
  context().bRegistered = false;
  calls.dialer().OnDial();
  EXPECT_EQ(view.messages, QStringList{"You are not Registered"});
  EXPECT_EQ(fake.calls(), EngineCalls{});
}

TEST_F(CallControlTest, DialAnswersTheOfferedCall) {
  // Call 55 is reported in state 2, the offered call that Dial answers instead of dialling.
  state(55, 2);
  calls.dialer().OnDial();
  EXPECT_EQ(fake.calls(), (EngineCalls{"dll_answerCall(55,200)"}));
}

TEST_F(CallControlTest, DialWithNothingToRedialAsksForANumber) {
  // With no number typed and no redial mark on the line, Dial asks for a number and places
  // nothing.
  calls.dialer().OnDial();
  EXPECT_EQ(view.messages, QStringList{"Please Enter Phone Number"});
  EXPECT_EQ(view.dialTooltip, QStringLiteral("Dial"));
  EXPECT_EQ(fake.calls(), EngineCalls{});
}

TEST_F(CallControlTest, DialWithAnEmptyNumberBringsBackLineOnesNumberThenDialsIt) {
  // State 6 ends call 41. The first Dial with an empty number only brings back 100 and sets the
  // tooltip to Dial. A new user action is needed before the next Dial places the call.
  connectOutgoing("100", 41);
  state(41, 6);
  fake.reset();
  calls.dialer().OnDial();
  EXPECT_EQ(view.number, QStringLiteral("100"));
  EXPECT_EQ(view.dialTooltip, QStringLiteral("Dial"));
  EXPECT_EQ(fake.calls(), EngineCalls{});
  calls.dialer().OnUserAction();
  calls.dialer().OnDial();
  EXPECT_EQ(fake.calls(), (EngineCalls{"dll_makeCall(7,sip:100@sip.example)"}));
}

// Enter held down (or a key whose release got lost) keeps dialling, and a
// call to a number that fails at once ends before the next repeat: the
// engine must still see one call per action.
TEST_F(CallControlTest, OneActionPlacesOneCallAndAFailedCallIsNotRedialled) {
  // Call 41 to 0 shows as calling in state 1 and ends in state 6. The four Enters after that
  // belong to the same action, so none of them may dial 0 again.
  dial("0", 41);
  state(41, 1);
  state(41, 6);
  for (int repeat = 0; repeat < 4; ++repeat) calls.dialer().OnEnterKey();
  EXPECT_EQ(view.number, QStringLiteral("0"));
  EXPECT_EQ(fake.calls(), (EngineCalls{"dll_makeCall(7,sip:0@sip.example)"}));

  // A fresh user action lets Enter place exactly one more call.
  calls.dialer().OnUserAction();
  calls.dialer().OnEnterKey();
  EXPECT_EQ(fake.calls().size(), 2u);
}

TEST_F(CallControlTest, DialTheEngineRefusesSaysSoAndLeavesTheLineIdle) {
  // An id of -1 from the engine is a refusal: the line keeps no call id, is not busy, and the
  // reason shows in the transfer status text.
  dial("100", -1);
  EXPECT_EQ(line(0).nCallId, -1);
  EXPECT_FALSE(line(0).bBusy);
  EXPECT_FALSE(view.hangUpEnabled);
  EXPECT_TRUE(view.transferStatus.startsWith(QStringLiteral("Call failed: ")));

  // A later dial that the engine accepts clears that text once the call shows as calling.
  dial("100", 42);
  state(42, 1);
  EXPECT_EQ(view.status, QStringLiteral("Calling..."));
  EXPECT_TRUE(view.transferStatus.isEmpty());
}

TEST_F(CallControlTest, DialNeverPlacesACallToAnEmptyNumberWhileAMessageIsOpen) {
  // An open message box must not let Dial go on to place a call with no number.
  view.popupOpen = true;
  calls.dialer().OnDial();
  EXPECT_EQ(fake.calls(), EngineCalls{});
}

class UndialableNumber : public CallControlTest,
                         public ::testing::WithParamInterface<const char*> {};

TEST_P(UndialableNumber, IsRefused) {
  context().strNumber = QString::fromUtf8(GetParam());
  calls.dialer().OnDial();
  EXPECT_EQ(view.messages, QStringList{"Please enter destination phone number"});
  EXPECT_EQ(fake.calls(), EngineCalls{});
}

// Each case holds something other than ASCII digits, such as a *, #, +, a space or non-ASCII
// digits, and all are refused alike.
INSTANTIATE_TEST_SUITE_P(Numbers, UndialableNumber,
                         ::testing::Values("12*3", "#99", "+4412", "100 200", "١٢٣"));

TEST_F(CallControlTest, DialOnALineThatHasACallPlacesNoOtherCall) {
  // Line one already carries call 41, so Dial adds no second call.
  connectOutgoing("100", 41);
  fake.reset();
  calls.dialer().OnDial();
  EXPECT_EQ(fake.calls(), EngineCalls{});
}

TEST_F(CallControlTest, DialInTransferModeHandsTheNumberToTheTransfer) {
  connectOutgoing("100", 41);
  context().bTransferMode = true;
  context().strNumber.clear();
  fake.reset();
  // The typed 200 goes out as three DTMF tones on call 41, and Dial then transfers call 41 to it.
  typeNumber("200");
  calls.dialer().OnDial();
  EXPECT_EQ(fake.calls(),
            (EngineCalls{"dll_dialDtmf(41,2,1)", "dll_dialDtmf(41,0,1)", "dll_dialDtmf(41,0,1)",
                         "dll_xferCall(41,sip:200@sip.example)"}));
}

TEST_F(CallControlTest, HangUpReleasesTheCallAndItsTransferCall) {
  connectOutgoing("100", 41);
  // The transfer call id on the line is released too, after the main call.
  line(0).nTransferCallId = 77;
  fake.reset();
  calls.dialer().OnHangUp();
  EXPECT_EQ(fake.calls(), (EngineCalls{"dll_releaseCall(41)", "dll_releaseCall(77)"}));
  EXPECT_FALSE(view.hangUpEnabled);
}

TEST_F(CallControlTest, HangUpInAConferenceReleasesEveryMember) {
  // Lines one and three are conference members with ids 41 and 43, so Hang Up releases both in
  // line order.
  for (int index : {0, 2}) {
    line(index).nCallId = 41 + index;
    line(index).bBusy = line(index).bConnected = line(index).bInConference = true;
  }
  calls.dialer().OnHangUp();
  EXPECT_EQ(fake.calls(), (EngineCalls{"dll_releaseCall(41)", "dll_releaseCall(43)"}));
}

// Holds whether line one bears the redial mark, and the Dial tooltip expected after Hang Up on an
// idle line.
struct IdleHangUpCase {
  bool canRedial;
  const char* tooltip;
};

class IdleHangUp : public CallControlTest, public ::testing::WithParamInterface<IdleHangUpCase> {};

TEST_P(IdleHangUp, ClearsTheNumberAndOffersRedialWhenMarked) {
  typeNumber("12");
  line(0).bCanRedial = GetParam().canRedial;
  calls.dialer().OnHangUp();
  EXPECT_TRUE(view.number.isEmpty());
  EXPECT_EQ(view.dialTooltip, QString::fromUtf8(GetParam().tooltip));
  EXPECT_EQ(fake.calls(), EngineCalls{});
}

INSTANTIATE_TEST_SUITE_P(Marks, IdleHangUp,
                         ::testing::Values(IdleHangUpCase{false, "Dial"},
                                           IdleHangUpCase{true, "ReDial"}));

TEST_F(CallControlTest, EnterHangsUpACallOnceAndDialsOnAnIdleLine) {
  connectOutgoing("100", 41);
  fake.reset();
  calls.dialer().OnEnterKey();
  // The second Enter comes with no new user action, so it must not release the call again.
  calls.dialer().OnEnterKey();
  EXPECT_EQ(fake.calls(), (EngineCalls{"dll_releaseCall(41)"}));
  state(41, 6);
  // After call 41 ends, the fake hands out id 42 to the next call placed.
  fake.setNextCallId(42);
  typeNumber("200");
  calls.dialer().OnUserAction();
  calls.dialer().OnEnterKey();
  EXPECT_EQ(fake.calls(),
            (EngineCalls{"dll_releaseCall(41)", "dll_makeCall(7,sip:200@sip.example)"}));
}

TEST_F(CallControlTest, RedialDialsTheSelectedLinesLastNumber) {
  connectOutgoing("100", 41);
  state(41, 6);
  fake.reset();
  // Redial also unchecks a checked Conference button.
  view.featureChecks[CallView::FeatureButton::Conference] = true;
  calls.dialer().OnUserAction();
  calls.dialer().OnRedial();
  EXPECT_EQ(fake.calls(), (EngineCalls{"dll_makeCall(7,sip:100@sip.example)"}));
  EXPECT_FALSE(view.featureChecks.at(CallView::FeatureButton::Conference));
}

TEST_F(CallControlTest, RedialOnABusyLineDialsNothing) {
  connectOutgoing("100", 41);
  fake.reset();
  calls.dialer().OnRedial();
  EXPECT_EQ(fake.calls(), EngineCalls{});
}

TEST_F(CallControlTest, ClearEmptiesTheNumberOnlyWhereANumberIsTaken) {
  typeNumber("12");
  // Clearing a typed number on an idle line sets the tooltip to ReDial. On a line with a call, the
  // dialled number stays shown.
  calls.dialer().OnClearNumber();
  EXPECT_TRUE(view.number.isEmpty());
  EXPECT_EQ(view.dialTooltip, QStringLiteral("ReDial"));
  connectOutgoing("100", 41);
  calls.dialer().OnClearNumber();
  EXPECT_EQ(view.number, QStringLiteral("100"));
}

// Per the cases, removing the last key sets ReDial only on a line with the redial mark. Backspace
// on an empty number leaves the tooltip untouched on such a line and sets Dial otherwise.
struct BackspaceCase {
  const char* name;
  bool canRedial;
  const char* number;
  const char* after;
  const char* tooltip;
};

class Backspace : public CallControlTest, public ::testing::WithParamInterface<BackspaceCase> {};

TEST_P(Backspace, RemovesTheLastKeyAndSetsTheDialTooltip) {
  line(0).bCanRedial = GetParam().canRedial;
  context().strNumber = QString::fromUtf8(GetParam().number);
  view.dialTooltip = QStringLiteral("unchanged");
  calls.dialer().OnBackspace();
  EXPECT_EQ(context().strNumber, QString::fromUtf8(GetParam().after));
  EXPECT_EQ(view.dialTooltip, QString::fromUtf8(GetParam().tooltip));
}

INSTANTIATE_TEST_SUITE_P(Numbers, Backspace,
                         ::testing::Values(BackspaceCase{"TwoKeys", false, "12", "1", "Dial"},
                                           BackspaceCase{"TwoKeysRedial", true, "12", "1", "Dial"},
                                           BackspaceCase{"LastKeyRedial", true, "1", "", "ReDial"},
                                           BackspaceCase{"EmptyRedial", true, "", "", "unchanged"},
                                           BackspaceCase{"Empty", false, "", "", "Dial"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CallControlTest, FunctionKeyChecksItsLineButtonWithoutSelecting) {
  // Function key 2 checks the third line button (index 2) but keeps line one selected.
  calls.dialer().OnFunctionKey(2);
  EXPECT_EQ(view.lineChecks, (LineButtonChecks{false, false, true, false, false, false}));
  EXPECT_EQ(context().nCurrentLine, 0);
}

TEST_F(CallControlTest, KeyWithNoLineButtonCheckedChecksLineOne) {
  context().lineButtonChecks.fill(false);
  typeNumber("1");
  EXPECT_EQ(view.lineChecks, (LineButtonChecks{true, false, false, false, false, false}));
}

}  // namespace
