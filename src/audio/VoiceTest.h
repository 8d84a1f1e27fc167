#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

#include "audio/SoundWave.h"

class VoiceTestAudio;

// What the voice test changes on its panel.
class VoiceTestView {
 public:
  virtual ~VoiceTestView() = default;
  enum class Picture { RecordIdle = 356, Recording = 357, Play = 353, Playing = 354 };
  virtual void setRecordButton(Picture picture, bool shown) = 0;  // 1304
  virtual void setPlayButton(Picture picture, bool shown) = 0;    // 1305
  virtual void setRecordTime(const QString& text) = 0;            // 1308
  virtual void setPlayTime(const QString& text) = 0;              // 1309
  virtual void setInputLevel(int level) = 0;                      // 1312, 0..1000
  virtual void setOutputLevel(int level) = 0;                     // 1320, 0..1000
  virtual void startTimer(int timerId, int intervalMs) = 0;
  virtual void stopTimer(int timerId) = 0;
  virtual void showMessage(const QString& text) = 0;
};

// The voice test panel's logic: records the microphone into "sound.wav" and
// plays it back, with running times and level bars. Recording and playback
// exclude each other. UI thread only.
class VoiceTest {
 public:
  enum class State { Idle, Recording, Playing };
  enum TimerId { kRecordClock = 1, kPlayClock = 2, kInputLevel = 3, kOutputLevel = 4 };
  // While a call is up the microphone belongs to the call.
  using CallInProgress = std::function<bool()>;

  VoiceTest(VoiceTestAudio& audio, VoiceTestView& view, QString wavePath,
            CallInProgress callInProgress);

  void OnRecordButton();
  void OnPlayButton();
  void OnCloseButton();
  void OnTimer(int timerId);

  State state() const { return m_state; }
  int lastRecordingSeconds() const { return m_lastRecordingSeconds; }

  // "%s:%s:%s" of hours, minutes and seconds, each two digits.
  static QString clockText(int seconds);

 private:
  void startRecording();
  void stopRecording();
  void startPlaying();
  void stopPlaying();
  void onCaptured(const QByteArray& pcm);

  VoiceTestAudio& m_audio;
  VoiceTestView& m_view;
  QString m_wavePath;
  CallInProgress m_callInProgress;
  SoundWaveWriter m_writer;
  State m_state = State::Idle;
  int m_runningSeconds = 0;
  int m_lastRecordingSeconds = 0;
  qint64 m_recordedBytes = 0;
  int m_inputLevel = 0;
  QByteArray m_playing;  // the samples being played
};
