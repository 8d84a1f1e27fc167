/*
 * Creates the engine's tone and silence WAV files when no usable one exists, and reads a WAV's
 * playing time back from its header and file size. Each writer skips a file larger than a bare
 * header, and writes under a temporary name that is then renamed into place.
 */
#include "AudioFiles.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <vector>

#include "audio/PcmWave.h"

namespace kestrovia {

namespace {

// Written whole under a temporary name, so a reader never sees half a file.
void writeWavFile(const std::string& path, const std::vector<std::int16_t>& samples) {
  const std::string temporary = path + ".tmp" + std::to_string(::getpid());
  pcmwave::write(temporary, samples);
  std::rename(temporary.c_str(), path.c_str());
}

bool hasAudio(const std::string& path) {
  struct stat st {};
  // 44 bytes is a bare PCM WAV header, so anything larger is taken to hold samples.
  return ::stat(path.c_str(), &st) == 0 && st.st_size > 44;
}

}  // namespace

void writeToneFile(const std::string& path) {
  if (hasAudio(path)) return;
  // 32000 samples at 8000 per second make four seconds.
  std::vector<std::int16_t> samples(8000 * 4);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const double t = static_cast<double>(i) / 8000;
    // The tone is on for 2000 samples (250 ms) and off for the next 2000, so it pulses twice a
    // second.
    const bool on = (i / 2000) % 2 == 0;
    samples[i] = on ? static_cast<std::int16_t>(8000 * std::sin(2 * M_PI * 440 * t)) : 0;
  }
  writeWavFile(path, samples);
}

void writeSilenceFile(const std::string& path) {
  // 8000 zero samples make one second of silence.
  if (!hasAudio(path)) writeWavFile(path, std::vector<std::int16_t>(8000));
}

int wavDurationMs(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  char header[44] = {};
  if (!in.read(header, sizeof header) || std::string(header, 4) != "RIFF") return 0;
  std::uint32_t byteRate = 0;
  std::memcpy(&byteRate, header + 28, sizeof byteRate);
  in.seekg(0, std::ios::end);
  const auto dataBytes = static_cast<long long>(in.tellg()) - static_cast<long long>(sizeof header);
  if (byteRate == 0 || dataBytes <= 0) return 0;
  // This assumes a 44-byte header: 16000 data bytes at 16000 bytes/s give 1000 ms.
  return static_cast<int>(dataBytes * 1000 / byteRate);
}

}  // namespace kestrovia
