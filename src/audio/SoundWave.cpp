/*
 * Reads and writes the voice test's wave files. read() loads a whole file and walks its RIFF
 * chunks within the file's bounds. It accepts only 8000 Hz mono 16-bit PCM and returns either the
 * data chunk's samples or a message. SoundWaveWriter writes a header with size 0, appends samples
 * as they arrive and rewrites the header with the real size on close. peakLevel turns a block of
 * samples into the 0..1000 scale of the level bars.
 */
#include "audio/SoundWave.h"

#include <QtEndian>
#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace soundwave {

namespace {

// A recording of more than an hour is no voice test; a bigger file is refused
// before it is read into memory.
constexpr qint64 kLargestFile = qint64(kHeaderBytes) + qint64(kBytesPerSecond) * 3600;

quint32 u32At(const QByteArray& bytes, qsizetype at) {
  return qFromLittleEndian<quint32>(bytes.constData() + at);
}

quint16 u16At(const QByteArray& bytes, qsizetype at) {
  return qFromLittleEndian<quint16>(bytes.constData() + at);
}

struct Chunk {
  qsizetype body = -1;  // offset of the chunk's data; -1: not found
  quint32 size = 0;
};

// The first chunk named `id` from `from` on; its declared size may still
// reach past the end, which the caller checks.
Chunk findChunk(const QByteArray& bytes, qsizetype from, const char* id) {
  // A chunk is an id, a 4-byte size and a body padded to even length: "fmt " at 12 with size 18
  // has its body at 20 and the next chunk at 38. A step that would leave the file ends the search
  // as not found.
  for (qsizetype at = from; at + 8 <= bytes.size();) {
    const quint32 size = u32At(bytes, at + 4);
    if (std::memcmp(bytes.constData() + at, id, 4) == 0) return {at + 8, size};
    const qint64 next = qint64(at) + 8 + size + (size & 1);
    if (next > bytes.size()) break;
    at = static_cast<qsizetype>(next);
  }
  return {};
}

bool fits(const QByteArray& bytes, const Chunk& chunk) {
  return qint64(chunk.body) + chunk.size <= bytes.size();
}

bool isVoiceTestFormat(const QByteArray& bytes, qsizetype format) {
  return u16At(bytes, format) == 1 && u16At(bytes, format + 2) == 1 &&
         u32At(bytes, format + 4) == kSampleRate && u16At(bytes, format + 14) == 16;
}

}  // namespace

QByteArray header(quint32 dataBytes) {
  return QByteArray::fromStdString(
      pcmwave::header(dataBytes, pcmwave::FormatRecord::WithExtraCount));
}

Read read(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly) || file.size() > kLargestFile)
    return {{}, QStringLiteral("unable to open Sound MM File")};
  const QByteArray bytes = file.readAll();
  if (bytes.size() < 12 || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WAVE")
    return {{}, QStringLiteral("Error descending into file")};
  const Chunk format = findChunk(bytes, 12, "fmt ");
  if (format.body < 0) return {{}, QStringLiteral("Error descending in file")};
  if (format.size < 16 || !fits(bytes, format))
    return {{}, QStringLiteral("Error ascending in File")};
  if (!isVoiceTestFormat(bytes, format.body))
    return {{}, QStringLiteral("sound.wav is not 8000 Hz mono 16-bit PCM")};
  // The search starts after the padded format chunk; with the 18-byte record it finds "data" at 38
  // and the samples at 46.
  const Chunk data = findChunk(bytes, format.body + format.size + (format.size & 1), "data");
  if (data.body < 0 || !fits(bytes, data)) return {{}, QStringLiteral("error reading data chunk")};
  // Drops an odd last byte so that only whole 16-bit samples are returned.
  return {bytes.mid(data.body, data.size & ~1u), {}};
}

int peakLevel(const char* pcm, qsizetype bytes) {
  int peak = 0;
  for (qsizetype at = 0; at + 1 < bytes; at += 2)
    peak = std::max(peak, std::abs(int(qFromLittleEndian<qint16>(pcm + at))));
  // Scales the largest magnitude: 16384 gives 500 and -32768 gives 1000; an odd last byte is not
  // read.
  return peak * 1000 / 32768;
}

}  // namespace soundwave

bool SoundWaveWriter::open(const QString& path) {
  close();
  m_file.setFileName(path);
  m_dataBytes = 0;
  if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  // The header says 0 bytes until close() rewrites it, so a file that is never closed declares no
  // samples.
  return m_file.write(soundwave::header(0)) == soundwave::kHeaderBytes;
}

void SoundWaveWriter::append(const QByteArray& samples) {
  if (!m_file.isOpen()) return;
  // Only blocks written in full count toward the size that close() puts in the header.
  if (m_file.write(samples) == samples.size()) m_dataBytes += quint32(samples.size());
}

void SoundWaveWriter::close() {
  if (!m_file.isOpen()) return;
  m_file.seek(0);
  m_file.write(soundwave::header(m_dataBytes));
  m_file.close();
}
