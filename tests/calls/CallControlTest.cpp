/*
 * Exercises CallControl through the fixture's fake engine, recording view and hooks. Numeric
 * states fed by state() move each LineRecord through calling (1), offered (2), ringing (3),
 * answering (4), connected (5) and ended (6). Tests check the engine calls, the view's status,
 * faces and timers, and the requests sent to the hooks. An ended call requests only "log" at once
 * and starts a single-shot pause; the balance, records and recent requests come only when expire()
 * fires it. Sub-fixtures prepare a transfer call, a blind transfer's outcome and a three-line
 * conference. The last test routes engine callbacks through EngineEventQueue, so nothing changes
 * until events are processed.
 */
#include <QCoreApplication>

#include "CallControlFixture.h"
#include "account/RegistrationState.h"
#include "engine/EngineCallbacks.h"
#include "engine/EngineEventQueue.h"
#include "web/BalanceQuery.h"

namespace {

// The status a line record returns to once its call has ended.
const QString kReady = QStringLiteral("Ready To Call...");

TEST_F(CallControlTest, OutgoingCallGoesThroughCallingRingingConnected) {
  connectOutgoing("100", 41);
  // The dialled number and the registrar form the URI, placed on account 7.
  EXPECT_EQ(fake.calls(), (EngineCalls{"dll_makeCall(7,sip:100@sip.example)"}));
  EXPECT_EQ(view.statusHistory, (QStringList{"Calling...", "Ringing...", "Connected..."}));
  const LineRecord& first = line(0);
  EXPECT_TRUE(first.bConnected && first.bBusy && first.bRinging);
  EXPECT_FALSE(first.bDialing);
  EXPECT_EQ(first.chCallType, 'C');
  // A line's call timer id is 4000 plus the line index; line index 2 uses 4002 further down.
  EXPECT_EQ(first.nTimerId, 4000);
  EXPECT_EQ(view.timers.at(4000).intervalMs, 1000);
  EXPECT_TRUE(view.hangUpEnabled);
  EXPECT_TRUE(context().bBalanceDue);
}

TEST_F(CallControlTest, EndedCallShowsDisconnectedThenReadyAfterThePause) {
  connectOutgoing("100", 41);
  // Each tick shows the current count and then adds one. Two ticks therefore log a duration of
  // "00:00:01".
  calls.OnTimer(4000);
  calls.OnTimer(4000);
  state(41, 6);

  EXPECT_EQ(view.status, QStringLiteral("Disconnected..."));
  EXPECT_FALSE(view.isRunning(4000));
  EXPECT_TRUE(view.callTimer.isEmpty());
  EXPECT_EQ(view.dialTooltip, QStringLiteral("ReDial"));
  EXPECT_FALSE(view.hangUpEnabled);
  EXPECT_TRUE(view.number.isEmpty());
  EXPECT_EQ(line(0).nCallId, -1);
  EXPECT_EQ(line(0).strStatus, kReady);
  EXPECT_TRUE(line(0).bCanRedial);
  EXPECT_EQ(line(0).strDialedNumber, QStringLiteral("100"));
  EXPECT_EQ(hooks.requests, QStringList{"log"});
  ASSERT_EQ(hooks.logged.size(), 1u);
  EXPECT_EQ(hooks.logged[0].strDuration, QStringLiteral("00:00:01"));
  EXPECT_EQ(hooks.logged[0].chCallType, 'C');
  // Before the 300 ms pause expires only the log request has gone out. The status stays on
  // "Disconnected..." until the pause ends.
  EXPECT_EQ(view.timers.at(kDisconnectPauseTimerId).intervalMs, 300);
  EXPECT_EQ(view.timers.at(kDisconnectPauseTimerId).mode, CallView::TimerMode::SingleShot);

  expire(kDisconnectPauseTimerId);
  EXPECT_EQ(view.status, QStringLiteral("Ready : bob"));
  // bBalanceDue was set when the call connected, so "balance" runs before "records" and "recent",
  // and the flag is then cleared.
  EXPECT_EQ(hooks.requests, (QStringList{"log", "balance", "records", "recent"}));
  EXPECT_FALSE(context().bBalanceDue);
}

// A call started during the pause owns the status, so the expiring pause must not overwrite
// "Calling..." with the ready text. The queries still run.
TEST_F(CallControlTest, CallStartedDuringThePauseKeepsItsStatus) {
  connectOutgoing("100", 41);
  state(41, 6);
  dial("200", 42);
  state(42, 1);
  expire(kDisconnectPauseTimerId);
  EXPECT_EQ(view.status, QStringLiteral("Calling..."));
  EXPECT_EQ(hooks.requests, (QStringList{"log", "balance", "records", "recent"}));
}

// The call never connected, so bBalanceDue stays unset and no balance query is made.
TEST_F(CallControlTest, UnansweredCallThatNeverConnectedQueriesNoBalance) {
  dial("100", 41);
  state(41, 1);
  state(41, 6);
  expire(kDisconnectPauseTimerId);
  EXPECT_EQ(hooks.requests, (QStringList{"log", "records", "recent"}));
}

// Do-not-disturb releases call 55 as soon as its URI arrives. The ring tone starts and stops, no
// pause timer runs, and only "log" and "recent" are requested.
TEST_F(CallControlTest, DoNotDisturbRejectsAndShowsMissedCallWithoutQueries) {
  context().bDoNotDisturb = true;
  state(55, 2);
  incoming(55, "sip:5551234@sip.example");
  EXPECT_EQ(fake.calls(), (EngineCalls{"dll_releaseCall(55)"}));
  state(55, 6);

  EXPECT_EQ(view.status, QStringLiteral("Missed Call..."));
  EXPECT_FALSE(view.isRunning(kDisconnectPauseTimerId));
  EXPECT_FALSE(view.isRunning(kRingTimerId));
  EXPECT_EQ(hooks.requests, (QStringList{"log", "recent"}));
  // The number is the user part of the URI, between "sip:" and "@".
  EXPECT_EQ(hooks.logged.at(0).strCallerNumber, QStringLiteral("5551234"));
  EXPECT_EQ(fakes.sound.played, (QStringList{ring(), "stop"}));
  EXPECT_FALSE(line(0).bBusy);
}

TEST_F(CallControlTest, OfferedCallThatEndsUnansweredStopsTheRingTone) {
  state(55, 2);
  incoming(55, "sip:5551234@sip.example");
  state(55, 6);
  EXPECT_EQ(view.status, QStringLiteral("Disconnected..."));
  EXPECT_EQ(fakes.sound.played, (QStringList{ring(), "stop"}));
  EXPECT_FALSE(view.isRunning(kRingTimerId));
}

TEST_F(CallControlTest, AnsweredIncomingCallIsLoggedAsReceived) {
  connectIncoming(55, "sip:5551234@sip.example");
  EXPECT_EQ(fake.calls(), (EngineCalls{"dll_answerCall(55,200)"}));
  EXPECT_EQ(view.statusHistory, (QStringList{"Incoming...", "Connected..."}));
  EXPECT_EQ(fakes.sound.played, (QStringList{ring(), "stop"}));
  EXPECT_FALSE(view.isRunning(kRingTimerId));
  EXPECT_EQ(view.number, QStringLiteral("5551234"));
  EXPECT_FALSE(line(0).bIncoming);
  state(55, 6);
  ASSERT_EQ(hooks.logged.size(), 1u);
  EXPECT_EQ(hooks.logged[0].chCallType, 'I');
  EXPECT_TRUE(hooks.logged[0].bConnected);
  EXPECT_EQ(hooks.logged[0].strCallerNumber, QStringLiteral("5551234"));
}

TEST_F(CallControlTest, IncomingCallTakesTheSelectedFreeLineAndRings) {
  context().nCurrentLine = 1;
  line(0).bBusy = true;
  line(0).nCallId = 41;
  state(55, 2);
  incoming(55, "sip:5551234@sip.example");
  EXPECT_EQ(line(1).nCallId, 55);
  EXPECT_TRUE(line(1).bIncoming && line(1).bBusy);
  EXPECT_EQ(view.status, QStringLiteral("Incoming..."));
  EXPECT_EQ(view.number, QStringLiteral("5551234"));
  EXPECT_EQ(fakes.sound.played, QStringList{ring()});
  EXPECT_EQ(view.timers.at(kRingTimerId).intervalMs, 500);
}

TEST_F(CallControlTest, IncomingCallBesideABusySelectedLineFlashesWithoutRinging) {
  connectOutgoing("100", 41);
  const QStringList statusBefore = view.statusHistory;
  state(55, 2);
  incoming(55, "sip:777@sip.example");
  EXPECT_EQ(line(1).nCallId, 55);
  EXPECT_EQ(line(1).strStatus, QStringLiteral("Incoming..."));
  EXPECT_EQ(line(1).strCallerNumber, QStringLiteral("777"));
  EXPECT_EQ(view.faces.at(1).tooltip, QStringLiteral("INCOMING CALL"));
  EXPECT_EQ(view.faces.at(1).upPicture, 267);
  EXPECT_EQ(view.statusHistory, statusBefore);
  EXPECT_EQ(view.number, QStringLiteral("100"));
  EXPECT_FALSE(fakes.sound.played.contains(ring()));
  calls.OnTimer(kRingTimerId);
  calls.OnTimer(kRingTimerId);
  EXPECT_EQ(view.flashes, 2);
}

// A call dialled on Line 1 whose first state has not arrived yet owns the line.
TEST_F(CallControlTest, IncomingCallSkipsALineWithADialledCallNotYetReported) {
  dial("100", 41);
  state(55, 2);
  EXPECT_EQ(line(0).nCallId, 41);
  EXPECT_EQ(line(1).nCallId, 55);
  state(41, 1);
  EXPECT_TRUE(line(0).bDialing);
}

TEST_F(CallControlTest, IncomingCallWithEveryLineBusyFlashesUntilItGivesUp) {
  // With every line busy the offered call has no line (-1) but its ring timer still runs. Its end
  // stops the timer and leaves all records as they were.
  for (int index = 0; index < kLineCount; ++index) {
    line(index).bBusy = true;
    line(index).nCallId = 10 + index;
  }
  state(55, 2);
  EXPECT_TRUE(view.isRunning(kRingTimerId));
  EXPECT_EQ(context().lineOfCall(55), -1);
  state(55, 6);
  EXPECT_FALSE(view.isRunning(kRingTimerId));
  for (int index = 0; index < kLineCount; ++index) EXPECT_EQ(line(index).nCallId, 10 + index);
}

struct AutoAnswerCase {
  const char* name;
  bool selectedLineBusy;
  EngineCalls expected;
};

class AutoAnswer : public CallControlTest, public ::testing::WithParamInterface<AutoAnswerCase> {};

// Only an offered call on the selected line can be answered by the dial
// command; on another line it waits until that line is selected.
TEST_P(AutoAnswer, AnswersTheSelectedLinesOfferedCall) {
  if (GetParam().selectedLineBusy) connectOutgoing("100", 41);
  context().bAutoAnswer = true;
  fake.reset();
  state(55, 2);
  incoming(55, "sip:5551234@sip.example");
  EXPECT_EQ(fake.calls(), GetParam().expected);
  EXPECT_TRUE(view.messages.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Lines, AutoAnswer,
    ::testing::Values(AutoAnswerCase{"SelectedLineFree", false, {"dll_answerCall(55,200)"}},
                      AutoAnswerCase{"SelectedLineBusy", true, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CallControlTest, CallTimerCountsOnTheSelectedConnectedLine) {
  // The first tick shows 00:00:00. Setting 3725 seconds then shows 01:02:05 and leaves 3726 for
  // the next tick.
  connectOutgoing("100", 41);
  calls.OnTimer(4000);
  EXPECT_EQ(view.callTimer, QStringLiteral("00:00:00"));
  line(0).nSeconds = 3725;
  calls.OnTimer(4000);
  EXPECT_EQ(view.callTimer, QStringLiteral("01:02:05"));
  EXPECT_EQ(line(0).strDuration, QStringLiteral("01:02:05"));
  EXPECT_EQ(line(0).nSeconds, 3726);
}

TEST_F(CallControlTest, CallTimerOfAnotherLineKeepsItsDurationOffTheLabel) {
  line(2).bConnected = true;
  line(2).nSeconds = 60;
  view.callTimer = QStringLiteral("unchanged");
  calls.OnTimer(4002);
  EXPECT_EQ(line(2).strDuration, QStringLiteral("00:01:00"));
  EXPECT_EQ(view.callTimer, QStringLiteral("unchanged"));
}

TEST_F(CallControlTest, DialledCallConnectingOnAnUnselectedLineIsHeldAtOnce) {
  dial("100", 41);
  state(41, 1);
  calls.lineSelector().OnLineButton(1);
  state(55, 2);  // starts the ring timer that the connection stops
  fake.reset();
  state(41, 5);
  EXPECT_EQ(fake.calls(), (EngineCalls{"dll_holdCall(41)"}));
  EXPECT_TRUE(line(0).bOnHold && line(0).bConnected);
  EXPECT_EQ(line(0).chCallType, 'C');
  EXPECT_EQ(line(0).strStatus, QStringLiteral("Connected..."));
  EXPECT_EQ(view.faces.at(0).tooltip, QStringLiteral("ON HOLD"));
  EXPECT_TRUE(view.isRunning(4000));
  EXPECT_FALSE(view.isRunning(kRingTimerId));
}

TEST_F(CallControlTest, CallEndingOnAnUnselectedLineIsLoggedAndReset) {
  // An end on an unselected line is logged and its record reset, and its face returns to "Line1".
  // The selected line's status history stays the same.
  connectOutgoing("100", 41);
  calls.lineSelector().OnLineButton(1);
  const QStringList statusBefore = view.statusHistory;
  state(41, 6);
  EXPECT_FALSE(view.isRunning(4000));
  EXPECT_EQ(hooks.requests, QStringList{"log"});
  EXPECT_TRUE(hooks.logged.at(0).bConnected);
  EXPECT_FALSE(line(0).hasCall() || line(0).bOnHold);
  EXPECT_EQ(line(0).nCallId, -1);
  EXPECT_EQ(line(0).strStatus, kReady);
  EXPECT_EQ(view.faces.at(0).tooltip, QStringLiteral("Line1"));
  EXPECT_EQ(view.statusHistory, statusBefore);
}

TEST_F(CallControlTest, OfferedCallGivingUpOnAnUnselectedLineStopsTheFlashing) {
  connectOutgoing("100", 41);
  state(55, 2);
  state(55, 6);
  EXPECT_FALSE(line(1).bBusy);
  EXPECT_FALSE(view.isRunning(kRingTimerId));
  EXPECT_EQ(view.faces.at(1).tooltip, QStringLiteral("Line2"));
}

TEST_F(CallControlTest, LastBusyLineEndingStopsTheRecording) {
  // Recording continues while any line is still busy. Only the end of call 42, the last busy line,
  // stops it and unchecks the button.
  connectOutgoing("100", 41);
  calls.lineSelector().OnLineButton(1);
  connectOutgoing("200", 42);
  calls.features().OnRecord();
  state(41, 6);
  EXPECT_TRUE(context().bRecording);
  fake.reset();
  state(42, 6);
  EXPECT_EQ(fake.calls(), EngineCalls{"dll_callRecording_stop()"});
  EXPECT_FALSE(context().bRecording);
  EXPECT_FALSE(view.featureChecks.at(CallView::FeatureButton::Record));
}

class CallTransfer : public CallControlTest {
 protected:
  void SetUp() override {
    CallControlTest::SetUp();
    connectOutgoing("100", 41);
    line(0).bTransferring = true;
    context().bTransferMode = true;
    state(77, 1);
    fake.reset();
  }
};

TEST_F(CallTransfer, NewCallOnTheBusyLineIsItsTransferCall) {
  EXPECT_EQ(line(0).nTransferCallId, 77);
  EXPECT_EQ(line(0).nCallId, 41);
  EXPECT_EQ(view.transferStatus, QStringLiteral("Transfering..."));
  EXPECT_EQ(view.status, QStringLiteral("Connected..."));
}

TEST_F(CallTransfer, TargetAnsweringReleasesTheOwnCallAndConnectingTakesItsId) {
  // Ringing (3) keeps the line's status. Answering (4) releases the line's own call 41. Connected
  // (5) moves 77 into nCallId and clears the transfer flags and mode.
  state(77, 3);
  EXPECT_EQ(line(0).strStatus, QStringLiteral("Connected..."));
  state(77, 4);
  EXPECT_EQ(fake.calls(), (EngineCalls{"dll_releaseCall(41)"}));
  state(77, 5);
  EXPECT_EQ(line(0).nCallId, 77);
  EXPECT_EQ(line(0).nTransferCallId, -1);
  EXPECT_FALSE(line(0).bTransferring);
  EXPECT_EQ(view.transferStatus, QStringLiteral("Transfer Succed..."));
  EXPECT_FALSE(context().bTransferMode);
}

TEST_F(CallTransfer, FailedTransferCallLeavesTheOwnCallAlone) {
  // Only the transfer call is forgotten; the line stays connected on 41 and transfer mode is
  // switched off.
  state(77, 6);
  EXPECT_EQ(view.transferStatus, QStringLiteral("Transfer Failed..."));
  EXPECT_EQ(line(0).nTransferCallId, -1);
  EXPECT_EQ(line(0).nCallId, 41);
  EXPECT_TRUE(line(0).bConnected);
  EXPECT_FALSE(line(0).bTransferring);
  EXPECT_FALSE(context().bTransferMode);
  EXPECT_FALSE(view.featureChecks.at(CallView::FeatureButton::Transfer));
}

TEST_F(CallTransfer, OwnCallEndingFirstHandsTheLineToTheTransferCall) {
  // When the original call ends first, the transfer call takes over the line as its connected
  // call, and transfer mode stays on.
  state(41, 6);
  EXPECT_EQ(line(0).nCallId, 77);
  EXPECT_EQ(line(0).nTransferCallId, -1);
  EXPECT_TRUE(line(0).bConnected);
  EXPECT_TRUE(context().bTransferMode);
}

TEST_F(CallTransfer, LineEndingAfterTheTransferSaysCallTransfered) {
  // With no transfer call left, the end of the line's own call reads as a completed transfer.
  line(0).nTransferCallId = -1;
  state(41, 6);
  EXPECT_EQ(view.transferStatus, QStringLiteral("Call Transfered"));
  EXPECT_FALSE(line(0).bTransferring);
  EXPECT_FALSE(context().bTransferMode);
}

// A blind transfer the user asked for on Line 1; the engine reports its
// outcome about the line's own call.
class ReferOutcome : public CallControlTest {
 protected:
  // Transfer mode plus transferCall("200") starts a blind transfer of call 41. The outcomes then
  // arrive keyed by that call id.
  void SetUp() override {
    CallControlTest::SetUp();
    connectOutgoing("100", 41);
    calls.features().OnTransferMode();
    calls.features().transferCall(QStringLiteral("200"));
    fake.reset();
  }
  void outcome(int transferState) { calls.OnTransferState(41, transferState); }
};

TEST_F(ReferOutcome, SuccessIsShownThenTheEndOfTheLineSaysTransfered) {
  EXPECT_EQ(view.transferStatus, QStringLiteral("Transferring..."));
  outcome(KESTROVIA_TRANSFER_PROGRESS);
  EXPECT_EQ(view.transferStatus, QStringLiteral("Transfering..."));
  outcome(KESTROVIA_TRANSFER_SUCCEEDED);
  EXPECT_EQ(view.transferStatus, QStringLiteral("Transfer Succed..."));
  state(41, 6);
  EXPECT_EQ(view.transferStatus, QStringLiteral("Call Transfered"));
}

TEST_F(ReferOutcome, FailureKeepsTheCallAndLetsTheUserTryAgain) {
  // After a failure the line is no longer transferring and stays connected, so transfer mode can
  // be entered again with its prompt.
  outcome(KESTROVIA_TRANSFER_FAILED);
  EXPECT_EQ(view.transferStatus, QStringLiteral("Transfer Failed..."));
  EXPECT_FALSE(line(0).bTransferring);
  EXPECT_TRUE(line(0).bConnected);
  EXPECT_EQ(view.status, QStringLiteral("Connected..."));
  calls.features().OnTransferMode();
  EXPECT_TRUE(context().bTransferMode);
  EXPECT_EQ(view.transferStatus, QStringLiteral("Enter Number + Press Call"));
}

TEST_F(ReferOutcome, OutcomeOfAnUnselectedLineWaitsOnItsRecord) {
  calls.lineSelector().OnLineButton(1);
  view.transferStatus.clear();
  outcome(KESTROVIA_TRANSFER_FAILED);
  EXPECT_TRUE(view.transferStatus.isEmpty());
  EXPECT_EQ(line(0).strTransferStatus, QStringLiteral("Transfer Failed..."));
  EXPECT_FALSE(line(0).bTransferring);
}

TEST_F(ReferOutcome, OutcomeWithoutATransferOrForAnUnknownCallChangesNothing) {
  // Call 99 is on no line. Once the failure has cleared bTransferring, a late success finds no
  // transfer and leaves the shown text unchanged.
  calls.OnTransferState(99, KESTROVIA_TRANSFER_FAILED);
  outcome(KESTROVIA_TRANSFER_FAILED);
  const QString shown = view.transferStatus;
  outcome(KESTROVIA_TRANSFER_SUCCEEDED);  // late, after the failure
  EXPECT_EQ(view.transferStatus, shown);
  EXPECT_FALSE(line(0).bTransferring);
}

TEST_F(CallControlTest, FailedCallShowsItsReasonBesideDisconnectedUntilTheNextCall) {
  dial("100", 41);
  state(41, 1);
  // The end reason is kept for call 41 and shown with its code beside "Disconnected...". It
  // survives the pause and is cleared by the next call's first state.
  calls.OnCallEndReason(41, 488, "Not Acceptable Here");
  state(41, 6);
  EXPECT_EQ(view.status, QStringLiteral("Disconnected..."));
  EXPECT_EQ(view.transferStatus, QStringLiteral("Call failed: 488 Not Acceptable Here"));
  expire(kDisconnectPauseTimerId);
  EXPECT_EQ(view.status, QStringLiteral("Ready : bob"));
  EXPECT_EQ(view.transferStatus, QStringLiteral("Call failed: 488 Not Acceptable Here"));
  dial("200", 42);
  state(42, 1);
  EXPECT_TRUE(view.transferStatus.isEmpty());
}

TEST_F(CallControlTest, ReasonForACallOnNoLineIsDropped) {
  // Call 99 is on no line, so its reason is dropped rather than shown when a later call ends.
  calls.OnCallEndReason(99, 404, "Not Found");
  connectOutgoing("100", 41);
  state(41, 6);
  EXPECT_TRUE(view.transferStatus.isEmpty());
}

// Lines 1 to 3 talk together; Line 1 is selected.
class Conference : public CallControlTest {
 protected:
  void SetUp() override {
    // The members are set directly on the records, so no engine calls are made in setup.
    CallControlTest::SetUp();
    for (int index = 0; index < 3; ++index) {
      LineRecord& member = line(index);
      member.nCallId = 41 + index;
      member.bBusy = member.bConnected = member.bInConference = true;
      member.strStatus = QStringLiteral("Connected...");
    }
    context().bConference = true;
    context().strConferenceLabel = QStringLiteral("Conference Line (1:2:3)");
    fake.reset();
  }
};

// endedLine is the index of the member whose call ends. label is the conference label left
// afterwards, and selectedAfter is the line index selected afterwards.
struct MemberEndCase {
  const char* name;
  int endedLine;
  const char* label;
  int selectedAfter;
};

class ConferenceMemberEnds : public Conference,
                             public ::testing::WithParamInterface<MemberEndCase> {};

TEST_P(ConferenceMemberEnds, LeavesTheOthersTalkingUnderTheShortenedLabel) {
  state(41 + GetParam().endedLine, 6);
  EXPECT_EQ(context().strConferenceLabel, QString::fromUtf8(GetParam().label));
  EXPECT_EQ(context().nCurrentLine, GetParam().selectedAfter);
  EXPECT_EQ(view.status, context().strConferenceLabel);
  EXPECT_TRUE(context().bConference);
  EXPECT_EQ(context().conferenceMemberCount(), 2);
  EXPECT_EQ(fake.calls(), EngineCalls{});
}

INSTANTIATE_TEST_SUITE_P(Members, ConferenceMemberEnds,
                         ::testing::Values(MemberEndCase{"Selected", 0, "Conference Line (2:3)", 1},
                                           MemberEndCase{"Middle", 1, "Conference Line (1:3)", 0},
                                           MemberEndCase{"Last", 2, "Conference Line (1:2)", 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// Writes the balance query's texts where the main window would.
class BalanceOnCallView : public BalanceView {
 public:
  explicit BalanceOnCallView(CallView& view) : m_view(view) {}
  void setBalanceText(const QString&) override {}
  void showBalanceHeaderAndFooter() override {}
  void setStatusText(const QString& text) override { m_view.setStatusText(text); }

 private:
  CallView& m_view;
};

// The balance query after the pause says "Ready : bob"; the two members
// still talking must see their conference label again.
TEST_F(Conference, BalanceAfterAMemberEndsLeavesTheConferenceLabel) {
  // The balance hook runs a real BalanceQuery when the pause expires, and its status text reaches
  // the recording view through BalanceOnCallView.
  FakeNetworkFacts network;
  BalanceOnCallView balanceView(view);
  BalanceQuery balance(QStringLiteral("http://127.0.0.1:1"), QStringLiteral("balancer"), network,
                       balanceView, Request(std::chrono::milliseconds(500)));
  hooks.balanceQuery = [&balance] { balance.QueryBalance(QStringLiteral("bob"), QString()); };
  context().bBalanceDue = true;
  state(41, 6);
  expire(kDisconnectPauseTimerId);
  EXPECT_TRUE(view.statusHistory.contains(QStringLiteral("Ready : bob")));
  EXPECT_EQ(view.status, QStringLiteral("Conference Line (2:3)"));
}

TEST_F(Conference, EndsWhenOneMemberIsLeftAndHoldsTheUnselectedOne) {
  state(42, 6);
  fake.reset();
  calls.lineSelector().OnLineButton(2);  // Line 3 selected, Line 1 still a member
  fake.reset();
  state(43, 6);
  // Line 3 was selected and ended: Line 1, the last member, is selected.
  EXPECT_EQ(context().nCurrentLine, 0);
  EXPECT_FALSE(context().bConference);
  EXPECT_EQ(context().conferenceMemberCount(), 0);
  EXPECT_FALSE(line(0).bOnHold);
  EXPECT_TRUE(view.callTimerVisible);
  EXPECT_FALSE(view.featureChecks.at(CallView::FeatureButton::Conference));
}

TEST_F(Conference, UnselectedMemberEndingLeavesTheSelectedLineAloneTalking) {
  line(2).bInConference = false;
  context().strConferenceLabel = QStringLiteral("Conference Line (1:2)");
  state(42, 6);
  EXPECT_FALSE(context().bConference);
  EXPECT_EQ(view.status, QStringLiteral("Connected..."));
  EXPECT_FALSE(line(0).bInConference);
  EXPECT_EQ(fake.calls(), EngineCalls{});
  EXPECT_EQ(view.faces.at(0).tooltip, QStringLiteral("Line1"));
}

// callId and state form one event that must leave every line untouched.
struct IgnoredEventCase {
  const char* name;
  int callId;
  int state;
};

class IgnoredEvent : public CallControlTest,
                     public ::testing::WithParamInterface<IgnoredEventCase> {};

// Each event returns true but changes nothing: states 3 to 6 for the unknown call 99, and states 0
// and 7 for the known call 41.
TEST_P(IgnoredEvent, ChangesNoLine) {
  connectOutgoing("100", 41);
  const QStringList statusBefore = view.statusHistory;
  fake.reset();
  hooks.requests.clear();
  EXPECT_TRUE(calls.OnCallState(GetParam().callId, GetParam().state));
  EXPECT_EQ(line(0).nCallId, 41);
  EXPECT_TRUE(line(0).bConnected);
  EXPECT_FALSE(line(1).hasCall());
  EXPECT_EQ(line(1).nCallId, -1);
  EXPECT_EQ(view.statusHistory, statusBefore);
  EXPECT_EQ(fake.calls(), EngineCalls{});
  EXPECT_TRUE(hooks.requests.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Events, IgnoredEvent,
                         ::testing::Values(IgnoredEventCase{"UnknownRinging", 99, 3},
                                           IgnoredEventCase{"UnknownAnswering", 99, 4},
                                           IgnoredEventCase{"UnknownConnected", 99, 5},
                                           IgnoredEventCase{"UnknownDisconnected", 99, 6},
                                           IgnoredEventCase{"StateZero", 41, 0},
                                           IgnoredEventCase{"StateSeven", 41, 7}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CallControlTest, EventIsAppliedEvenWithoutInternetAndTheUserIsTold) {
  // The end is applied even when the network is unreachable. OnCallState then returns false and
  // the user sees the warning.
  connectOutgoing("100", 41);
  fakes.network.reachable = false;
  EXPECT_FALSE(calls.OnCallState(41, 6));
  EXPECT_EQ(line(0).nCallId, -1);
  EXPECT_EQ(view.messages, QStringList{"Internet is not available!"});
}

TEST_F(CallControlTest, FailingStepIsReportedAndTheEventAnsweredZero) {
  // A throwing log hook makes OnCallState return false with a message, and the line is still
  // handled. A throwing balance hook adds a second message when the pause expires.
  connectOutgoing("100", 41);
  hooks.logThrows = true;
  EXPECT_FALSE(calls.OnCallState(41, 6));
  EXPECT_EQ(view.messages, QStringList{"Error occured above updaterecentcall"});
  hooks.balanceThrows = true;
  expire(kDisconnectPauseTimerId);
  EXPECT_EQ(view.messages.size(), 2);
}

TEST_F(CallControlTest, ResetLeavesEveryLineIdleAndLineOneSelected) {
  connectOutgoing("100", 41);
  calls.lineSelector().OnLineButton(2);
  context().bAutoAnswer = context().bDoNotDisturb = context().bTransferMode = true;
  calls.resetCallDisplay();
  for (const LineRecord& record : context().lines) {
    EXPECT_EQ(record.nCallId, -1);
    EXPECT_FALSE(record.hasCall());
    EXPECT_TRUE(record.strDialedNumber.isEmpty());
  }
  EXPECT_EQ(context().nCurrentLine, 0);
  EXPECT_FALSE(context().bRegistered || context().bAutoAnswer || context().bDoNotDisturb ||
               context().bTransferMode);
  EXPECT_EQ(view.lineChecks, (LineButtonChecks{true, false, false, false, false, false}));
  EXPECT_FALSE(view.isRunning(4000));
}

// The engine calls back on its own thread; the queue hands each event over
// on this one, as the main window's session does.
class ForwardingHandler : public EngineEventHandler {
 public:
  // Forwards call state and incoming calls to CallControl and ignores registration changes.
  explicit ForwardingHandler(CallControl& calls) : m_calls(calls) {}
  void onRegistrationState(int) override {}
  void onCallState(int callId, int state) override { m_calls.OnCallState(callId, state); }
  void onCallIncoming(int callId, const QByteArray& uri) override {
    m_calls.OnCallIncoming(callId, uri);
  }

 private:
  CallControl& m_calls;
};

TEST_F(CallControlTest, EngineThreadEventsReachTheLinesInOrder) {
  ForwardingHandler handler(calls);
  EngineEventQueue queue(handler);
  engine.bindCallCallbacks(enginecallbacks::OnCallState, enginecallbacks::OnCallIncoming,
                           enginecallbacks::OnDtmfDigit, enginecallbacks::OnCallHoldConfirm);
  ASSERT_TRUE(fake.fireCallState(55, 2));
  ASSERT_TRUE(fake.fireIncoming(55, "sip:5551234@sip.example"));
  EXPECT_EQ(line(0).nCallId, -1);
  QCoreApplication::processEvents();
  EXPECT_EQ(line(0).nCallId, 55);
  EXPECT_EQ(line(0).strCallerNumber, QStringLiteral("5551234"));
  EXPECT_EQ(view.number, QStringLiteral("5551234"));
}

}  // namespace
