// The voice test through a sound server: a PulseAudio daemon of the test's
// own with a null sink and source stands in for the desktop's.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "audio/QtVoiceTestAudio.h"
#include "audio/SoundWave.h"
#include "audio/VoiceTest.h"
#include "support/PulseAudioDaemon.h"

namespace {

class TimedView : public VoiceTestView {
 public:
  explicit TimedView(VoiceTest*& test) : m_test(test) {}
  void setRecordButton(Picture, bool) override {}
  void setPlayButton(Picture, bool) override {}
  void setRecordTime(const QString&) override {}
  void setPlayTime(const QString&) override {}
  void setInputLevel(int) override {}
  void setOutputLevel(int) override {}
  void startTimer(int, int) override {}
  void stopTimer(int) override {}
  void showMessage(const QString& text) override { messages.append(text); }
  QStringList messages;

 private:
  VoiceTest*& m_test;
};

// Waits while events run, at most `timeoutMs`; true when `done` came true.
template <typename Done>
bool waitUntil(int timeoutMs, Done done) {
  QElapsedTimer clock;
  clock.start();
  while (!done() && clock.elapsed() < timeoutMs) QTest::qWait(20);
  return done();
}

TEST(VoiceTestSoundServer, RecordsAndPlaysBackThroughPulseAudio) {
  PulseAudioDaemon daemon;
  if (!daemon.problem().isEmpty())
    GTEST_SKIP() << "no PulseAudio: " << daemon.problem().toStdString();

  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("sound.wav"));
  QtVoiceTestAudio audio;
  VoiceTest* self = nullptr;
  TimedView view(self);
  VoiceTest test(audio, view, path, [] { return false; });
  self = &test;

  test.OnRecordButton();
  ASSERT_EQ(test.state(), VoiceTest::State::Recording) << view.messages.join(u'|').toStdString();
  QTest::qWait(1500);
  test.OnRecordButton();
  ASSERT_EQ(test.state(), VoiceTest::State::Idle);

  // The null source runs at the server's clock: about 16000 bytes a second.
  const soundwave::Read recorded = soundwave::read(path);
  ASSERT_EQ(recorded.message, QString());
  EXPECT_GT(recorded.samples.size(), 8000);
  EXPECT_LT(recorded.samples.size(), 48000);
  EXPECT_EQ(QFile(path).size(), 46 + recorded.samples.size());

  QElapsedTimer playing;
  playing.start();
  test.OnPlayButton();
  ASSERT_EQ(test.state(), VoiceTest::State::Playing) << view.messages.join(u'|').toStdString();
  // Playback ends by itself at the end of the data, not before it was heard.
  EXPECT_TRUE(waitUntil(10000, [&] { return test.state() == VoiceTest::State::Idle; }));
  EXPECT_GE(playing.elapsed(), recorded.samples.size() * 1000 / soundwave::kBytesPerSecond / 2);
  EXPECT_TRUE(view.messages.isEmpty()) << view.messages.join(u'|').toStdString();
}

}  // namespace
