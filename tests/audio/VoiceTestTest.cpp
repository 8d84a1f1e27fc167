/*
 * Runs VoiceTest's record and play state machine against FakeAudio and RecordingView. FakeAudio
 * stores the capture callback and the playback-finished callback, so the test feeds captured
 * buffers and ends playback by hand. RecordingView keeps the last value of each view call and the
 * set of running timers. Tests press the buttons and fire OnTimer in the order the panel would,
 * then check the state, the view, the size of sound.wav and how often each device was stopped.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <map>

#include "audio/SoundWave.h"
#include "audio/VoiceTest.h"
#include "audio/VoiceTestAudio.h"

namespace {

// A non-empty captureError or playbackError makes the start return that text and store nothing.
// Each stop clears the stored callback and counts itself, so a test can tell whether the device
// was stopped.
class FakeAudio : public VoiceTestAudio {
 public:
  QString startCapture(Captured captured) override {
    if (!captureError.isEmpty()) return captureError;
    this->captured = std::move(captured);
    return {};
  }
  void stopCapture() override {
    captured = nullptr;
    ++captureStops;
  }
  QString startPlayback(const QByteArray& pcm, std::function<void()> finished) override {
    if (!playbackError.isEmpty()) return playbackError;
    played = pcm;
    this->finished = std::move(finished);
    return {};
  }
  void stopPlayback() override {
    finished = nullptr;
    ++playbackStops;
  }
  // Tests set position by hand to stand for how far playback has got.
  qint64 playedBytes() const override { return position; }

  QString captureError, playbackError;
  Captured captured;
  std::function<void()> finished;
  QByteArray played;
  qint64 position = 0;
  int captureStops = 0, playbackStops = 0;
};

// Each setter keeps only its latest value. A started timer is added to timers and a stopped one
// erased, so an empty map means every timer was stopped.
class RecordingView : public VoiceTestView {
 public:
  void setRecordButton(Picture picture, bool shown) override {
    record = picture;
    recordShown = shown;
  }
  void setPlayButton(Picture picture, bool shown) override {
    play = picture;
    playShown = shown;
  }
  void setRecordTime(const QString& text) override { recordTime = text; }
  void setPlayTime(const QString& text) override { playTime = text; }
  void setInputLevel(int level) override { inputLevel = level; }
  void setOutputLevel(int level) override { outputLevel = level; }
  void startTimer(int timerId, int intervalMs) override { timers[timerId] = intervalMs; }
  void stopTimer(int timerId) override { timers.erase(timerId); }
  void showMessage(const QString& text) override { messages.append(text); }

  Picture record{}, play{};
  bool recordShown = false, playShown = false;
  QString recordTime, playTime;
  // Starts at -1 so a level that was set to 0 can be told apart from one never set.
  int inputLevel = -1, outputLevel = -1;
  std::map<int, int> timers;
  QStringList messages;
};

// `count` samples of `value`.
QByteArray pcm(int count, qint16 value) {
  QByteArray out;
  for (int i = 0; i < count; ++i) out.append(char(value & 0xFF)).append(char((value >> 8) & 0xFF));
  return out;
}

class VoiceTestTest : public ::testing::Test {
 protected:
  QString wavePath() const { return dir.filePath(QStringLiteral("sound.wav")); }
  // Records `seconds` clock ticks with one captured buffer per tick.
  void record(int seconds, qint16 value = 1000) {
    test.OnRecordButton();
    ASSERT_EQ(test.state(), VoiceTest::State::Recording);
    for (int i = 0; i < seconds; ++i) {
      audio.captured(pcm(8000, value));
      test.OnTimer(VoiceTest::kRecordClock);
    }
    test.OnRecordButton();
  }

  QTemporaryDir dir;
  FakeAudio audio;
  RecordingView view;
  bool callUp = false;
  // Declared after dir, audio, view and callUp so they already exist when VoiceTest is built. The
  // lambda reads callUp on each call, so a test can change it later.
  VoiceTest test{audio, view, wavePath(), [this] { return callUp; }};
};

TEST_F(VoiceTestTest, StartsIdleWithThePlayButtonHidden) {
  EXPECT_EQ(test.state(), VoiceTest::State::Idle);
  EXPECT_TRUE(view.recordShown);
  EXPECT_FALSE(view.playShown);
  EXPECT_EQ(view.inputLevel, 0);
  EXPECT_EQ(view.outputLevel, 0);
  test.OnPlayButton();  // nothing recorded yet
  EXPECT_EQ(test.state(), VoiceTest::State::Idle);
  EXPECT_TRUE(view.messages.isEmpty());
}

TEST_F(VoiceTestTest, RecordingWritesSoundWavWithClockAndLevel) {
  test.OnRecordButton();
  EXPECT_EQ(view.record, VoiceTestView::Picture::Recording);
  EXPECT_FALSE(view.playShown);
  EXPECT_EQ(view.recordTime, QStringLiteral("00:00:00"));
  EXPECT_EQ((view.timers), (std::map<int, int>{{1, 1000}, {3, 100}}));
  // A peak of 8192 gives 8192 × 1000 / 32768 = 250 once the input-level timer fires.
  audio.captured(pcm(8000, -8192));
  test.OnTimer(VoiceTest::kInputLevel);
  EXPECT_EQ(view.inputLevel, 250);
  test.OnTimer(VoiceTest::kRecordClock);
  EXPECT_EQ(view.recordTime, QStringLiteral("00:00:01"));
  test.OnRecordButton();
  EXPECT_EQ(test.state(), VoiceTest::State::Idle);
  EXPECT_TRUE(view.timers.empty());
  EXPECT_EQ(view.inputLevel, 0);
  EXPECT_TRUE(view.playShown);
  EXPECT_EQ(view.play, VoiceTestView::Picture::Play);
  EXPECT_EQ(test.lastRecordingSeconds(), 1);
  // 16046 is the 46-byte header plus the 16000 bytes of the single buffer.
  EXPECT_EQ(QFile(wavePath()).size(), 16046);
  EXPECT_EQ(audio.captureStops, 1);
}

TEST_F(VoiceTestTest, PlaybackRunsToTheEndOfTheData) {
  // Two seconds of 16384 give 32000 bytes to play. Every sample is 16384, so any span of them
  // reads as level 500.
  record(2, 16384);
  test.OnPlayButton();
  ASSERT_EQ(test.state(), VoiceTest::State::Playing);
  EXPECT_EQ(audio.played.size(), 32000);
  EXPECT_FALSE(view.recordShown);
  EXPECT_EQ(view.play, VoiceTestView::Picture::Playing);
  EXPECT_EQ(view.playTime, QStringLiteral("00:00:00"));
  audio.position = 3200;
  test.OnTimer(VoiceTest::kOutputLevel);
  EXPECT_EQ(view.outputLevel, 500);
  test.OnTimer(VoiceTest::kPlayClock);
  EXPECT_EQ(view.playTime, QStringLiteral("00:00:01"));
  audio.finished();
  EXPECT_EQ(test.state(), VoiceTest::State::Idle);
  EXPECT_TRUE(view.recordShown);
  EXPECT_EQ(view.play, VoiceTestView::Picture::Play);
  EXPECT_EQ(view.outputLevel, 0);
  EXPECT_TRUE(view.timers.empty());
}

TEST_F(VoiceTestTest, PlayAgainStopsAndAClockPastTheDataStopsADeviceThatNeverEnds) {
  // The second press stops playback, making the first stop. The third press starts it again, and
  // three play-clock ticks against one second of data stop a device that never reports its end,
  // making the second stop.
  record(1);
  test.OnPlayButton();
  test.OnPlayButton();
  EXPECT_EQ(test.state(), VoiceTest::State::Idle);
  test.OnPlayButton();
  for (int i = 0; i < 3; ++i) test.OnTimer(VoiceTest::kPlayClock);
  EXPECT_EQ(test.state(), VoiceTest::State::Idle);
  EXPECT_EQ(audio.playbackStops, 2);
}

// A device that cannot start, a call holding the microphone and a file that
// went bad leave the panel idle with the reason.
TEST_F(VoiceTestTest, FailuresShowTheirMessageAndStayIdle) {
  audio.captureError = QStringLiteral("No microphone found");
  test.OnRecordButton();
  EXPECT_EQ(test.state(), VoiceTest::State::Idle);
  EXPECT_TRUE(view.timers.empty());

  audio.captureError.clear();
  // A call in progress refuses recording with its own message, even when the device would start.
  callUp = true;
  test.OnRecordButton();
  EXPECT_EQ(test.state(), VoiceTest::State::Idle);
  callUp = false;

  record(1);
  audio.playbackError = QStringLiteral("No speaker found");
  test.OnPlayButton();
  EXPECT_EQ(test.state(), VoiceTest::State::Idle);

  // Overwriting the recording with "RIFX" makes the next play fail on reading the file, before the
  // device is asked.
  QFile file(wavePath());
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("RIFX");
  file.close();
  test.OnPlayButton();
  EXPECT_EQ(test.state(), VoiceTest::State::Idle);
  EXPECT_EQ(view.messages,
            (QStringList{QStringLiteral("No microphone found"),
                         QStringLiteral("Call is in progress"), QStringLiteral("No speaker found"),
                         QStringLiteral("Error descending into file")}));
}

TEST_F(VoiceTestTest, ClosingThePanelStopsRecording) {
  test.OnRecordButton();
  // Closing mid-recording still finishes the file: 4000 samples are 8000 bytes after the 46-byte
  // header, and the capture callback is cleared.
  audio.captured(pcm(4000, 1));
  test.OnCloseButton();
  EXPECT_EQ(test.state(), VoiceTest::State::Idle);
  EXPECT_FALSE(audio.captured);
  EXPECT_EQ(QFile(wavePath()).size(), 46 + 8000);
}

TEST(VoiceTestClock, ShowsHoursMinutesAndSecondsInTwoDigits) {
  EXPECT_EQ(VoiceTest::clockText(0), QStringLiteral("00:00:00"));
  EXPECT_EQ(VoiceTest::clockText(9), QStringLiteral("00:00:09"));
  EXPECT_EQ(VoiceTest::clockText(60), QStringLiteral("00:01:00"));
  EXPECT_EQ(VoiceTest::clockText(3600), QStringLiteral("01:00:00"));
  // 3600 × 12 + 61 seconds is 12 hours, 1 minute and 1 second.
  EXPECT_EQ(VoiceTest::clockText(3600 * 12 + 61), QStringLiteral("12:01:01"));
}

}  // namespace
