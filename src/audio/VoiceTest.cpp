/*
 * Runs the voice test as a three-state machine (Idle, Recording, Playing) driven by button
 * presses, timer ticks and device callbacks. Recording streams captured samples into the wave file
 * through SoundWaveWriter. Playing reads that file back with soundwave::read and hands the samples
 * to the audio device. Each start and stop updates the view's buttons and starts or stops the
 * matching clock and level timers. A timer tick is ignored unless the state it belongs to is the
 * current one.
 */
#include "audio/VoiceTest.h"

#include "audio/VoiceTestAudio.h"

namespace {
constexpr int kClockMs = 1000;
constexpr int kLevelMs = 100;
}  // namespace

VoiceTest::VoiceTest(VoiceTestAudio& audio, VoiceTestView& view, QString wavePath,
                     CallInProgress callInProgress)
    : m_audio(audio),
      m_view(view),
      m_wavePath(std::move(wavePath)),
      m_callInProgress(std::move(callInProgress)) {
  m_view.setRecordButton(VoiceTestView::Picture::RecordIdle, true);
  m_view.setPlayButton(VoiceTestView::Picture::Play, false);
  m_view.setInputLevel(0);
  m_view.setOutputLevel(0);
}

QString VoiceTest::clockText(int seconds) {
  // For example, 3725 seconds give "01:02:05"; hours do not wrap, so 360000 gives "100:00:00".
  return QStringLiteral("%1:%2:%3")
      .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
      .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
      .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

void VoiceTest::OnRecordButton() {
  // A press while playing does nothing, which keeps recording and playback apart.
  if (m_state == State::Idle)
    startRecording();
  else if (m_state == State::Recording)
    stopRecording();
}

void VoiceTest::OnPlayButton() {
  if (m_state == State::Idle)
    startPlaying();
  else if (m_state == State::Playing)
    stopPlaying();
}

// Closing the panel leaves nothing running behind it.
void VoiceTest::OnCloseButton() {
  if (m_state == State::Recording) stopRecording();
  if (m_state == State::Playing) stopPlaying();
}

// A device that cannot start leaves the panel idle, with the reason shown.
void VoiceTest::startRecording() {
  // An empty callback counts as no call in progress.
  if (m_callInProgress && m_callInProgress()) {
    m_view.showMessage(QStringLiteral("Call is in progress"));
    return;
  }
  // Opening truncates the old recording, so it is gone even if the capture below fails.
  if (!m_writer.open(m_wavePath)) {
    m_view.showMessage(QStringLiteral("Unable to write ") + m_wavePath);
    return;
  }
  // Zeroed before the capture starts, so after a failed start, startPlaying refuses to play the
  // truncated file.
  m_recordedBytes = 0;
  const QString error = m_audio.startCapture([this](const QByteArray& pcm) { onCaptured(pcm); });
  if (!error.isEmpty()) {
    m_writer.close();
    m_view.showMessage(error);
    return;
  }
  m_state = State::Recording;
  m_runningSeconds = 0;
  m_inputLevel = 0;
  m_view.setRecordButton(VoiceTestView::Picture::Recording, true);
  m_view.setPlayButton(VoiceTestView::Picture::Play, false);
  m_view.setRecordTime(clockText(0));
  m_view.startTimer(kRecordClock, kClockMs);
  m_view.startTimer(kInputLevel, kLevelMs);
}

void VoiceTest::onCaptured(const QByteArray& pcm) {
  // Blocks that arrive after the stop are dropped.
  if (m_state != State::Recording) return;
  m_writer.append(pcm);
  m_recordedBytes += pcm.size();
  m_inputLevel = soundwave::peakLevel(pcm.constData(), pcm.size());
}

void VoiceTest::stopRecording() {
  m_audio.stopCapture();
  m_writer.close();
  m_state = State::Idle;
  m_view.stopTimer(kRecordClock);
  m_view.stopTimer(kInputLevel);
  m_view.setInputLevel(0);
  m_view.setRecordButton(VoiceTestView::Picture::RecordIdle, true);
  // Play is shown only when some samples were captured.
  m_view.setPlayButton(VoiceTestView::Picture::Play, m_recordedBytes > 0);
  m_lastRecordingSeconds = m_runningSeconds;
  m_runningSeconds = 0;
}

// Nothing to play before the first recording. A file that is not a voice
// test recording says why and nothing starts.
void VoiceTest::startPlaying() {
  if (m_recordedBytes == 0) return;
  const soundwave::Read file = soundwave::read(m_wavePath);
  if (!file.message.isEmpty()) {
    m_view.showMessage(file.message);
    return;
  }
  // Kept for the output level bar and for the end guard in OnTimer.
  m_playing = file.samples;
  const QString error = m_audio.startPlayback(m_playing, [this] {
    // The device's end notice stops playback only if it is still running.
    if (m_state == State::Playing) stopPlaying();
  });
  if (!error.isEmpty()) {
    m_view.showMessage(error);
    return;
  }
  m_state = State::Playing;
  m_runningSeconds = 0;
  // The record button is hidden while playing.
  m_view.setRecordButton(VoiceTestView::Picture::RecordIdle, false);
  m_view.setPlayButton(VoiceTestView::Picture::Playing, true);
  m_view.setPlayTime(clockText(0));
  m_view.startTimer(kPlayClock, kClockMs);
  m_view.startTimer(kOutputLevel, kLevelMs);
}

void VoiceTest::stopPlaying() {
  m_audio.stopPlayback();
  m_state = State::Idle;
  m_view.stopTimer(kPlayClock);
  m_view.stopTimer(kOutputLevel);
  m_view.setOutputLevel(0);
  m_view.setRecordButton(VoiceTestView::Picture::RecordIdle, true);
  m_view.setPlayButton(VoiceTestView::Picture::Play, true);
  m_runningSeconds = 0;
  m_playing.clear();
}

void VoiceTest::OnTimer(int timerId) {
  switch (timerId) {
    case kRecordClock:
      if (m_state == State::Recording) m_view.setRecordTime(clockText(++m_runningSeconds));
      return;
    case kPlayClock:
      if (m_state != State::Playing) return;
      m_view.setPlayTime(clockText(++m_runningSeconds));
      // Playback ends with its data; this only guards against a device that
      // never says so.
      if (m_runningSeconds > m_playing.size() / soundwave::kBytesPerSecond + 1) stopPlaying();
      return;
    case kInputLevel:
      if (m_state == State::Recording) m_view.setInputLevel(m_inputLevel);
      return;
    case kOutputLevel:
      if (m_state == State::Playing) {
        // The level of the block being played now.
        constexpr qint64 kBlockBytes = 3200;
        const qint64 at = std::min(m_audio.playedBytes(), qint64(m_playing.size()));
        const qint64 length = std::min(kBlockBytes, qint64(m_playing.size()) - at);
        m_view.setOutputLevel(soundwave::peakLevel(m_playing.constData() + at, length));
      }
      return;
    default:
      return;
  }
}
