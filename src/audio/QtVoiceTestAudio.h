#pragma once

#include <QBuffer>
#include <QObject>
#include <memory>

#include "audio/VoiceTestAudio.h"

class QAudioSink;
class QAudioSource;
class QIODevice;

// The voice test's devices through Qt Multimedia: the desktop's default
// microphone and speaker, as the sound server (PulseAudio or PipeWire)
// offers them. UI thread only.
class QtVoiceTestAudio : public QObject, public VoiceTestAudio {
  Q_OBJECT
 public:
  QtVoiceTestAudio();
  ~QtVoiceTestAudio() override;

  QString startCapture(Captured captured) override;
  void stopCapture() override;
  QString startPlayback(const QByteArray& pcm, std::function<void()> finished) override;
  void stopPlayback() override;
  qint64 playedBytes() const override;

 private:
  std::unique_ptr<QAudioSource> m_source;
  QIODevice* m_input = nullptr;  // owned by m_source
  Captured m_captured;
  std::unique_ptr<QAudioSink> m_sink;
  QBuffer m_output;
  std::function<void()> m_finished;
};
