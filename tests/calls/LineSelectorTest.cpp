/*
 * Drives line selection through the CallControlTest fixture. Leaving a line puts its call on hold,
 * and choosing a line retrieves its held call. The view then shows the chosen line's status,
 * number, rate, transfer text and face, and the feature buttons are unchecked. Conference members
 * are held and retrieved as a group, each retrieved member rejoining the conference. An offered
 * call on the chosen line rings, or with auto answer is answered, and a pending transfer call
 * keeps the engine out of hold and retrieve.
 */
#include "CallControlFixture.h"

namespace {

using Feature = CallView::FeatureButton;

// The selected line keeps its "Line 1" face but looks like what it is doing.
TEST_F(CallControlTest, TheSelectedLineLooksLikeItsCall) {
  state(40, 2);
  incoming(40, "sip:300@sip.example");
  EXPECT_EQ(view.faces.at(0).look, LineLook::Ringing);
  calls.dialer().OnDial();
  state(40, 5);
  EXPECT_EQ(view.faces.at(0),
            (LineButtonFace{QStringLiteral("Line 1"), 157, 193, LineLook::Connected}));
}

TEST_F(CallControlTest, SelectingAnotherLineHoldsTheCallAndSelectingBackRetrievesIt) {
  connectOutgoing("100", 41);
  fake.reset();
  calls.lineSelector().OnLineButton(1);
  EXPECT_EQ(fake.calls(), (EngineCalls{"dll_holdCall(41)"}));
  EXPECT_TRUE(line(0).bOnHold);
  EXPECT_EQ(view.faces.at(0),
            (LineButtonFace{QStringLiteral("ON HOLD"), 269, 269, LineLook::Held}));
  EXPECT_EQ(view.lineChecks, (LineButtonChecks{false, true, false, false, false, false}));
  EXPECT_EQ(view.status, QStringLiteral("Ready To Call..."));
  EXPECT_TRUE(view.number.isEmpty());
  EXPECT_TRUE(view.callTimer.isEmpty());

  connectOutgoing("200", 42);
  fake.reset();
  calls.lineSelector().OnLineButton(0);
  EXPECT_EQ(fake.calls(), (EngineCalls{"dll_retrieveCall(41)", "dll_holdCall(42)"}));
  EXPECT_FALSE(line(0).bOnHold);
  EXPECT_TRUE(line(1).bOnHold);
  EXPECT_EQ(view.faces.at(0),
            (LineButtonFace{QStringLiteral("Line 1"), 157, 193, LineLook::Connected}));
  EXPECT_EQ(view.status, QStringLiteral("Connected..."));
  EXPECT_EQ(view.number, QStringLiteral("100"));
}

TEST_F(CallControlTest, SelectingALineBringsBackItsTextsAndClearsTheFeatureButtons) {
  line(2).strRate = QStringLiteral("0.02");
  line(2).strTransferStatus = QStringLiteral("Transfer Failed...");
  context().bTransferMode = true;
  for (Feature button : {Feature::Hold, Feature::Transfer, Feature::Conference})
    view.featureChecks[button] = true;
  calls.lineSelector().OnLineButton(2);
  EXPECT_EQ(view.rate, QStringLiteral("0.02"));
  EXPECT_EQ(view.transferStatus, QStringLiteral("Transfer Failed..."));
  EXPECT_FALSE(context().bTransferMode);
  for (Feature button : {Feature::Hold, Feature::Transfer, Feature::Conference})
    EXPECT_FALSE(view.featureChecks.at(button));
  EXPECT_EQ(view.faces.at(2), (LineButtonFace{QStringLiteral("Line 3"), 159, 195}));
  // focusReturns is only checked to be nonzero.
  EXPECT_GT(view.focusReturns, 0);
}

// The selected line's call ended and disabled Hang Up; the held call on
// Line 1 can still be hung up once selected. The hold button does not stay
// checked for a call that is gone.
TEST_F(CallControlTest, SelectingAHeldCallAfterTheSelectedOneEndedEnablesHangUp) {
  connectOutgoing("100", 41);
  calls.lineSelector().OnLineButton(1);
  connectOutgoing("200", 42);
  calls.features().OnHold();
  ASSERT_TRUE(view.featureChecks.at(Feature::Hold));
  state(42, 6);
  EXPECT_FALSE(view.hangUpEnabled);
  EXPECT_FALSE(view.featureChecks.at(Feature::Hold));
  calls.lineSelector().OnLineButton(0);
  EXPECT_TRUE(view.hangUpEnabled);
  EXPECT_EQ(view.status, QStringLiteral("Connected..."));
}

TEST_F(CallControlTest, SelectingWhileNotRegisteredShowsRegistering) {
  context().bRegistered = false;
  calls.lineSelector().OnLineButton(3);
  EXPECT_EQ(view.status, QStringLiteral("Registering..."));
}

TEST_F(CallControlTest, SelectingALineWithAnOfferedCallRingsAndAnIdleOneIsSilent) {
  connectOutgoing("100", 41);
  state(55, 2);
  incoming(55, "sip:777@sip.example");
  fakes.sound.played.clear();
  calls.lineSelector().OnLineButton(1);
  EXPECT_EQ(fakes.sound.played, QStringList{ring()});
  EXPECT_EQ(view.number, QStringLiteral("777"));
  calls.lineSelector().OnLineButton(2);
  EXPECT_EQ(fakes.sound.played, (QStringList{ring(), "stop"}));
  EXPECT_EQ(view.faces.at(1).tooltip, QStringLiteral("INCOMING CALL"));
}

TEST_F(CallControlTest, AutoAnswerAnswersTheOfferedCallOfTheLineSelected) {
  connectOutgoing("100", 41);
  // With auto answer on, selecting the line holds the call being left and answers 55 without a
  // Dial.
  context().bAutoAnswer = true;
  state(55, 2);
  incoming(55, "sip:777@sip.example");
  fake.reset();
  calls.lineSelector().OnLineButton(1);
  EXPECT_EQ(fake.calls(), (EngineCalls{"dll_holdCall(41)", "dll_answerCall(55,200)"}));
}

TEST_F(CallControlTest, HeldLineWaitingForItsTransferCallIsNotAskedOfTheEngine) {
  connectOutgoing("100", 41);
  // With a transfer call pending on line one, hold and retrieve only flip bOnHold and reach no
  // engine.
  line(0).nTransferCallId = 77;
  fake.reset();
  calls.lineSelector().OnLineButton(1);
  EXPECT_TRUE(line(0).bOnHold);
  calls.lineSelector().OnLineButton(0);
  EXPECT_FALSE(line(0).bOnHold);
  EXPECT_EQ(fake.calls(), EngineCalls{});
}

TEST_F(CallControlTest, HiddenLineButtonsSelectNothing) {
  // Buttons 4 and 5 are hidden, so pressing them keeps line one selected and draws no faces.
  for (int hidden : {4, 5}) calls.lineSelector().OnLineButton(hidden);
  EXPECT_EQ(context().nCurrentLine, 0);
  EXPECT_TRUE(view.faces.empty());
}

// Lines 1 and 2 talk in a conference; Line 3 has a call of its own.
class ConferenceSelection : public CallControlTest {
 protected:
  void SetUp() override {
    CallControlTest::SetUp();
    for (int index = 0; index < 3; ++index) {
      line(index).nCallId = 41 + index;
      line(index).bBusy = line(index).bConnected = true;
      line(index).strStatus = QStringLiteral("Connected...");
    }
    line(0).bInConference = line(1).bInConference = true;
    line(2).bOnHold = true;
    context().bConference = true;
    context().strConferenceLabel = QStringLiteral("Conference Line (1:2)");
  }
};

TEST_F(ConferenceSelection, LeavingTheConferenceHoldsItsMembers) {
  calls.lineSelector().OnLineButton(2);
  EXPECT_EQ(fake.calls(),
            (EngineCalls{"dll_retrieveCall(43)", "dll_holdCall(41)", "dll_holdCall(42)"}));
  EXPECT_EQ(view.faces.at(0).tooltip, QStringLiteral("Conferece on hold"));
  EXPECT_TRUE(view.callTimerVisible);
}

TEST_F(ConferenceSelection, ReturningToTheConferenceRetrievesItsMembersOnly) {
  calls.lineSelector().OnLineButton(2);
  fake.reset();
  calls.lineSelector().OnLineButton(1);
  EXPECT_EQ(fake.calls(),
            (EngineCalls{"dll_holdCall(43)", "dll_retrieveCall(41)", "dll_callConference(41)",
                         "dll_retrieveCall(42)", "dll_callConference(42)"}));
  EXPECT_EQ(view.status, QStringLiteral("Conference Line (1:2)"));
  EXPECT_TRUE(view.featureChecks.at(Feature::Conference));
  EXPECT_FALSE(view.callTimerVisible);
  EXPECT_EQ(view.faces.at(0).tooltip, QStringLiteral("On Conference"));
}

TEST_F(ConferenceSelection, LastMemberSelectedLeavesTheConference) {
  // With only line one still marked, selecting it ends the conference. The flags and the
  // Conference button clear, and the line shows as a plain connected call.
  line(1).bInConference = false;
  calls.lineSelector().OnLineButton(0);
  EXPECT_FALSE(context().bConference);
  EXPECT_FALSE(line(0).bInConference);
  EXPECT_FALSE(view.featureChecks.at(Feature::Conference));
  EXPECT_EQ(view.status, QStringLiteral("Connected..."));
  EXPECT_TRUE(view.callTimerVisible);
}

}  // namespace
