// Hold, blind transfer, conference and recording from the main window's
// buttons, over the fake engine.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "CallControlFixture.h"

namespace {

using Feature = CallView::FeatureButton;

// Adds shortcuts to the features under test and to whether the window shows a feature button
// checked. A button that was never set counts as unchecked.
class CallFeaturesTest : public CallControlTest {
 protected:
  CallFeatures& features() { return calls.features(); }
  bool checked(Feature button) const {
    return view.featureChecks.count(button) && view.featureChecks.at(button);
  }
};

TEST_F(CallFeaturesTest, HoldTogglesTheSelectedCallAndKeepsItsStatus) {
  // Call id 41 is the engine's handle for this line's call. fake.reset clears the engine log, so
  // only the requests made by the steps below are compared.
  connectOutgoing("100", 41);
  fake.reset();
  const int focusBefore = view.focusReturns;

  // Holding changes only the window's status to "On Hold...". The line keeps "Connected...", so
  // the second press can restore it.
  features().OnHold();
  EXPECT_EQ(fake.calls(), EngineCalls{"dll_holdCall(41)"});
  EXPECT_TRUE(line(0).bOnHold);
  EXPECT_TRUE(checked(Feature::Hold));
  EXPECT_EQ(view.status, QStringLiteral("On Hold..."));
  EXPECT_EQ(line(0).strStatus, QStringLiteral("Connected..."));
  EXPECT_EQ(view.focusReturns, focusBefore + 1);

  features().OnHold();
  EXPECT_EQ(fake.calls(), (EngineCalls{"dll_holdCall(41)", "dll_retrieveCall(41)"}));
  EXPECT_FALSE(line(0).bOnHold);
  EXPECT_FALSE(checked(Feature::Hold));
  EXPECT_EQ(view.status, QStringLiteral("Connected..."));
}

TEST_F(CallFeaturesTest, HoldOnALineWithoutAConnectedCallOnlyUnchecksTheButton) {
  // The call is dialed but not reported connected, so there is nothing to hold.
  dial("100", 41);
  state(41, 1);
  view.featureChecks[Feature::Hold] = true;  // the click checked it
  fake.reset();
  features().OnHold();
  EXPECT_EQ(fake.calls(), EngineCalls{});
  EXPECT_FALSE(checked(Feature::Hold));
  EXPECT_FALSE(line(0).bOnHold);
}

TEST_F(CallFeaturesTest, TransferModeAsksForTheTargetAndTogglesBack) {
  connectOutgoing("100", 41);
  // A leftover transfer status is planted here. It shows that leaving transfer mode restores the
  // line's own text rather than clearing it.
  line(0).strTransferStatus = QStringLiteral("Transfer Failed...");
  features().OnTransferMode();
  EXPECT_TRUE(context().bTransferMode);
  EXPECT_TRUE(checked(Feature::Transfer));
  // Entering transfer mode empties the number, so the next typed digits are the transfer target.
  EXPECT_TRUE(context().strNumber.isEmpty());
  EXPECT_TRUE(view.number.isEmpty());
  EXPECT_EQ(view.transferStatus, QStringLiteral("Enter Number + Press Call"));

  features().OnTransferMode();
  EXPECT_FALSE(context().bTransferMode);
  EXPECT_FALSE(checked(Feature::Transfer));
  EXPECT_EQ(view.transferStatus, QStringLiteral("Transfer Failed..."));
}

TEST_F(CallFeaturesTest, TransferModeNeedsAConnectedLineNotAlreadyTransferring) {
  // With no call on the line, transfer mode is refused and the line's transfer status stays on the
  // window.
  line(0).strTransferStatus = QStringLiteral("Call Transfered");
  features().OnTransferMode();
  EXPECT_FALSE(context().bTransferMode);
  EXPECT_FALSE(checked(Feature::Transfer));
  EXPECT_EQ(view.transferStatus, QStringLiteral("Call Transfered"));

  connectOutgoing("100", 41);
  // A line that is already mid-transfer also refuses a second transfer mode.
  line(0).bTransferring = true;
  features().OnTransferMode();
  EXPECT_FALSE(context().bTransferMode);
}

// The engine ends the transferor's leg once the target takes the call.
TEST_F(CallFeaturesTest, BlindTransferSendsTheTargetAndReportsTheEnd) {
  connectOutgoing("100", 41);
  features().OnTransferMode();
  typeNumber("200");
  fake.reset();
  calls.dialer().OnDial();
  // The typed digits become a SIP address on the fake's domain, sent for the selected call 41.
  // Transfer mode ends as soon as the request goes out.
  EXPECT_EQ(fake.calls(), EngineCalls{"dll_xferCall(41,sip:200@sip.example)"});
  EXPECT_TRUE(line(0).bTransferring);
  EXPECT_EQ(line(0).strTransferStatus, QStringLiteral("Transferring..."));
  EXPECT_EQ(view.transferStatus, QStringLiteral("Transferring..."));
  EXPECT_FALSE(context().bTransferMode);
  EXPECT_FALSE(checked(Feature::Transfer));

  // The state report that ends call 41 turns "Transferring..." into the final transfer text and
  // frees the line.
  state(41, 6);
  EXPECT_EQ(view.transferStatus, QStringLiteral("Call Transfered"));
  EXPECT_FALSE(line(0).hasCall());
}

class ConferenceButton : public CallFeaturesTest {
 protected:
  // Line 1 talks, is held when Line 2 is selected, and Line 2 talks too.
  void connectTwoLines() {
    connectOutgoing("100", 41);
    // Selecting the second line before dialing puts call 41 on hold, and the conference tests
    // start from that state.
    calls.lineSelector().OnLineButton(1);
    connectOutgoing("200", 42);
    fake.reset();
  }
};

TEST_F(ConferenceButton, JoinsEveryConnectedLineWithOneRequest) {
  connectTwoLines();
  ASSERT_TRUE(line(0).bOnHold);
  features().OnConference();
  // Every held member is retrieved first, then a single conference request names the selected call
  // 42. The label numbers the lines from 1.
  EXPECT_EQ(fake.calls(), (EngineCalls{"dll_retrieveCall(41)", "dll_retrieveCall(42)",
                                       "dll_callConference(42)"}));
  EXPECT_EQ(context().strConferenceLabel, QStringLiteral("Conference Line (1:2)"));
  EXPECT_EQ(view.status, QStringLiteral("Conference Line (1:2)"));
  EXPECT_TRUE(context().bConference);
  EXPECT_TRUE(checked(Feature::Conference));
  EXPECT_FALSE(view.callTimerVisible);
  for (int index : {0, 1}) {
    EXPECT_TRUE(line(index).bInConference) << index;
    EXPECT_FALSE(line(index).bOnHold) << index;
  }
}

TEST_F(ConferenceButton, PressedAgainEndsItAndHoldsTheOtherMembers) {
  connectTwoLines();
  features().OnConference();
  fake.reset();
  features().OnConference();
  EXPECT_EQ(fake.calls(), EngineCalls{"dll_holdCall(41)"});
  EXPECT_FALSE(context().bConference);
  EXPECT_FALSE(checked(Feature::Conference));
  EXPECT_TRUE(context().strConferenceLabel.isEmpty());
  EXPECT_EQ(view.status, QStringLiteral("Connected..."));
  EXPECT_TRUE(view.callTimerVisible);
  EXPECT_TRUE(line(0).bOnHold);
  EXPECT_FALSE(line(1).bOnHold);
  EXPECT_FALSE(line(0).bInConference || line(1).bInConference);
}

// Held, a member leaves the engine's mix; retrieved, it must go back in.
TEST_F(ConferenceButton, MemberHeldAndRetrievedRejoinsTheConference) {
  connectTwoLines();
  features().OnConference();
  fake.reset();
  // Two presses hold and then retrieve the selected member 42. The retrieve is followed by a fresh
  // conference request, and the status returns to the conference label.
  features().OnHold();
  features().OnHold();
  EXPECT_EQ(fake.calls(),
            (EngineCalls{"dll_holdCall(42)", "dll_retrieveCall(42)", "dll_callConference(42)"}));
  EXPECT_EQ(view.status, QStringLiteral("Conference Line (1:2)"));
  EXPECT_TRUE(line(1).bInConference);
}

TEST_F(ConferenceButton, OneConnectedLineStartsNothing) {
  connectOutgoing("100", 41);
  view.featureChecks[Feature::Conference] = true;  // the click checked it
  fake.reset();
  // With only one connected line, the press just unchecks the button that the click had checked.
  features().OnConference();
  EXPECT_EQ(fake.calls(), EngineCalls{});
  EXPECT_FALSE(context().bConference);
  EXPECT_FALSE(checked(Feature::Conference));
  EXPECT_TRUE(context().strConferenceLabel.isEmpty());
  EXPECT_FALSE(line(0).bInConference);
}

struct RecordingNameCase {
  QTime time;
  const char* name;
};

class RecordingName : public ::testing::TestWithParam<RecordingNameCase> {};

TEST_P(RecordingName, FollowsTheTwelveHourClock) {
  // The date part is fixed, so only the time varies. For example, 21:07:03 gives 090703_PM and
  // 13:00:00 gives 010000_PM, while 12:05:09 and 00:00:00 both print hour 00 with the _AM_ form.
  const QDateTime when(QDate(2026, 12, 6), GetParam().time);
  EXPECT_EQ(CallFeatures::recordingFileName(when), QString::fromUtf8(GetParam().name));
}

INSTANTIATE_TEST_SUITE_P(
    Times, RecordingName,
    ::testing::Values(
        RecordingNameCase{QTime(21, 7, 3), "SoftphoneRecording_06122026_090703_PM.wav"},
        RecordingNameCase{QTime(12, 5, 9), "SoftphoneRecording_06122026_000509_AM_.wav"},
        RecordingNameCase{QTime(0, 0, 0), "SoftphoneRecording_06122026_000000_AM_.wav"},
        RecordingNameCase{QTime(9, 30, 59), "SoftphoneRecording_06122026_093059_AM_.wav"},
        RecordingNameCase{QTime(13, 0, 0), "SoftphoneRecording_06122026_010000_PM.wav"}));

TEST_F(CallFeaturesTest, RecordStartsIntoTheWorkingFolderAndPressedAgainStops) {
  connectOutgoing("100", 41);
  // The fake clock fixes the name. With no folder set, the file goes in the current working
  // directory, given as an absolute path.
  fakes.clock.current = QDateTime(QDate(2026, 12, 6), QTime(21, 7, 3));
  fake.reset();
  features().OnRecord();
  const QString path = QDir::current().filePath("SoftphoneRecording_06122026_090703_PM.wav");
  EXPECT_EQ(fake.calls(), EngineCalls{"dll_callRecording_start(41," + path.toStdString() + ")"});
  EXPECT_TRUE(context().bRecording);
  EXPECT_TRUE(checked(Feature::Record));

  fake.reset();
  features().OnRecord();
  // Stopping names no call, and the button follows bRecording in both directions.
  EXPECT_EQ(fake.calls(), EngineCalls{"dll_callRecording_stop()"});
  EXPECT_FALSE(context().bRecording);
  EXPECT_FALSE(checked(Feature::Record));
}

// Line 1's call is recorded and ends while Line 2 still talks: the engine
// ended the recording with the call, so the button must not claim one.
TEST_F(CallFeaturesTest, RecordedCallEndingUnchecksTheButton) {
  connectOutgoing("100", 41);
  features().OnRecord();
  calls.lineSelector().OnLineButton(1);
  connectOutgoing("200", 42);
  calls.lineSelector().OnLineButton(0);
  state(42, 6);
  EXPECT_TRUE(context().bRecording);
  state(41, 6);
  EXPECT_FALSE(context().bRecording);
  EXPECT_FALSE(checked(Feature::Record));
}

class RecordWithoutTalk : public CallFeaturesTest, public ::testing::WithParamInterface<bool> {};

// Idle, or still ringing at the other end: the engine has nothing to record.
TEST_P(RecordWithoutTalk, StartsNothing) {
  // When true, the parameter gives a dialed call with two state reports short of talking; when
  // false, there is no call at all.
  if (GetParam()) {
    dial("100", 41);
    for (int code : {1, 3}) state(41, code);
    fake.reset();
  }
  view.featureChecks[Feature::Record] = true;  // the click checked it
  features().OnRecord();
  EXPECT_EQ(fake.calls(), EngineCalls{});
  EXPECT_FALSE(context().bRecording);
  EXPECT_FALSE(checked(Feature::Record));
}

INSTANTIATE_TEST_SUITE_P(IdleOrRinging, RecordWithoutTalk, ::testing::Bool());

// 00:05:09 and 12:05:09 share a name, and so do two recordings in one
// second; the engine writes a file only when its recording ends.
TEST_F(CallFeaturesTest, RecordingsNeverShareAFile) {
  // An empty file with the base name is created first, so a new recording cannot use that name.
  QTemporaryDir folder;
  const QString name = QStringLiteral("SoftphoneRecording_06122026_000509_AM_.wav");
  const QDir dir(folder.path());
  QFile earlier(dir.filePath(name));
  ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
  earlier.close();
  // Recordings go to the temporary folder, which is removed with the QTemporaryDir when the test
  // ends.
  features().setRecordingsFolder([&folder] { return folder.path(); });
  fakes.clock.current = QDateTime(QDate(2026, 12, 6), QTime(12, 5, 9));
  connectOutgoing("100", 41);
  QStringList started;
  for (int take = 0; take < 2; ++take) {
    fake.reset();
    features().OnRecord();
    // Both takes start and stop within the same clock second. The start request is the first
    // engine call after the reset.
    started.append(QString::fromStdString(fake.calls().at(0)));
    features().OnRecord();
  }
  // The existing file holds the plain name, so the takes get _2 and _3. The second take skips _2
  // even though no file was written for the first, since the engine writes only when a recording
  // ends.
  const QString stem = dir.filePath(QStringLiteral("SoftphoneRecording_06122026_000509_AM_"));
  EXPECT_EQ(started, (QStringList{"dll_callRecording_start(41," + stem + "_2.wav)",
                                  "dll_callRecording_start(41," + stem + "_3.wav)"}));
}

}  // namespace
