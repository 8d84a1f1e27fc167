#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include "audio/PcmWave.h"

// "sound.wav" of the voice test: PCM, 1 channel, 8000 samples per second, 16
// bits, in a RIFF "WAVE" file whose "fmt " chunk holds the 18-byte format
// record (extra-bytes count 0), so the samples start at byte 46.
namespace soundwave {

inline constexpr int kSampleRate = int(pcmwave::kSampleRate);
inline constexpr int kBytesPerSecond = int(pcmwave::kBytesPerSecond);
inline constexpr int kHeaderBytes = 46;

// The 46 header bytes for `dataBytes` bytes of samples.
QByteArray header(quint32 dataBytes);

// The samples of a voice test file, or the message that says why there are
// none. The file is not trusted: no chunk may reach past its end.
struct Read {
  QByteArray samples;
  QString message;  // empty when the samples were read
};
Read read(const QString& path);

// The peak of 16-bit samples scaled to 0..1000.
int peakLevel(const char* pcm, qsizetype bytes);

}  // namespace soundwave

// Writes a voice test file as the samples arrive; close() puts the sizes
// into the header.
class SoundWaveWriter {
 public:
  ~SoundWaveWriter() { close(); }

  // Creates the file anew (an old recording is replaced). False when it
  // cannot be written.
  bool open(const QString& path);
  bool isOpen() const { return m_file.isOpen(); }
  void append(const QByteArray& samples);
  void close();

 private:
  QFile m_file;
  quint32 m_dataBytes = 0;
};
