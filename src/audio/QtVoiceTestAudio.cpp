/*
 * Runs the voice test's capture and playback on Qt Multimedia's default input and output devices,
 * both in soundwave's 8000 Hz mono 16-bit format. Each start first stops the previous run of the
 * same kind, so there is at most one source and one sink. Captured bytes are passed on as they
 * become readable. Playback reads from an in-memory buffer and reports its end through a queued
 * state change.
 */
#include "audio/QtVoiceTestAudio.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QAudioSource>
#include <QMediaDevices>

#include "audio/SoundWave.h"

namespace {

QAudioFormat voiceTestFormat() {
  QAudioFormat format;
  format.setSampleRate(soundwave::kSampleRate);
  format.setChannelCount(1);
  format.setSampleFormat(QAudioFormat::Int16);
  return format;
}

}  // namespace

QtVoiceTestAudio::QtVoiceTestAudio() = default;

QtVoiceTestAudio::~QtVoiceTestAudio() {
  stopCapture();
  stopPlayback();
}

QString QtVoiceTestAudio::startCapture(Captured captured) {
  stopCapture();
  const QAudioDevice device = QMediaDevices::defaultAudioInput();
  if (device.isNull()) return QStringLiteral("No microphone found");
  m_source = std::make_unique<QAudioSource>(device, voiceTestFormat());
  // With no argument, start() returns a device to read from; its readyRead signal reports new
  // samples.
  m_input = m_source->start();
  if (!m_input || m_source->error() != QAudio::NoError) {
    stopCapture();
    return QStringLiteral("The microphone cannot be opened");
  }
  m_captured = std::move(captured);
  connect(m_input, &QIODevice::readyRead, this, [this] {
    if (m_input && m_captured) m_captured(m_input->readAll());
  });
  return {};
}

void QtVoiceTestAudio::stopCapture() {
  if (!m_source) return;
  // Disconnecting before the stop means no readyRead can reach the callback afterwards.
  if (m_input) disconnect(m_input, nullptr, this, nullptr);
  m_source->stop();
  m_input = nullptr;
  m_source.reset();
  m_captured = nullptr;
}

QString QtVoiceTestAudio::startPlayback(const QByteArray& pcm, std::function<void()> finished) {
  stopPlayback();
  const QAudioDevice device = QMediaDevices::defaultAudioOutput();
  if (device.isNull()) return QStringLiteral("No speaker found");
  m_output.setData(pcm);
  // stopPlayback above closed the buffer, so the new bytes are set while it is closed and then
  // read by the sink from the start.
  m_output.open(QIODevice::ReadOnly);
  m_sink = std::make_unique<QAudioSink>(device, voiceTestFormat());
  m_finished = std::move(finished);
  // The sink goes idle when the buffer has been played to its end. The
  // news is queued: the receiver stops (and destroys) the sink, which must
  // not happen inside the sink's own signal.
  connect(
      m_sink.get(), &QAudioSink::stateChanged, this,
      [this](QAudio::State state) {
        if (state == QAudio::IdleState && m_finished) m_finished();
      },
      Qt::QueuedConnection);
  m_sink->start(&m_output);
  if (m_sink->error() != QAudio::NoError) {
    stopPlayback();
    return QStringLiteral("The speaker cannot be opened");
  }
  return {};
}

void QtVoiceTestAudio::stopPlayback() {
  m_finished = nullptr;
  if (m_sink) {
    disconnect(m_sink.get(), nullptr, this, nullptr);
    m_sink->stop();
    m_sink.reset();
  }
  m_output.close();
}

qint64 QtVoiceTestAudio::playedBytes() const {
  // Turns processed time into bytes: 1,500,000 µs times 16000 bytes per second, divided by
  // 1,000,000, gives 24000.
  return m_sink ? m_sink->processedUSecs() * soundwave::kBytesPerSecond / 1000000 : 0;
}
