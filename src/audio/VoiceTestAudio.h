#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

// The sound devices of the voice test, fixed at 8000 Hz mono 16-bit. The
// callbacks come on the UI thread. Each start returns an error text, empty
// when the device runs.
class VoiceTestAudio {
 public:
  virtual ~VoiceTestAudio() = default;

  using Captured = std::function<void(const QByteArray& pcm)>;
  virtual QString startCapture(Captured captured) = 0;
  virtual void stopCapture() = 0;

  // Plays `pcm` to its end, then calls `finished` (not after stopPlayback).
  virtual QString startPlayback(const QByteArray& pcm, std::function<void()> finished) = 0;
  virtual void stopPlayback() = 0;
  // How many bytes of the samples have been played.
  virtual qint64 playedBytes() const = 0;
};
