#pragma once

// Wave files for tests that send or check real call audio: 16-bit PCM,
// written mono, read in whatever rate and channels the engine recorded.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "audio/PcmWave.h"

namespace wavfiles {

struct PcmWav {
  int rate = 0;  // 0: not a 16-bit PCM file
  int channels = 0;
  std::vector<std::int16_t> samples;  // interleaved
};

// `seconds` of a sine wave at `hertz`, 8 kHz, peak 8000.
inline std::vector<std::int16_t> sine(double hertz, double seconds) {
  std::vector<std::int16_t> samples(static_cast<std::size_t>(8000 * seconds));
  for (std::size_t i = 0; i < samples.size(); ++i)
    samples[i] = static_cast<std::int16_t>(8000 * std::sin(2 * M_PI * hertz * i / 8000.0));
  return samples;
}

// 8 kHz mono.
inline void writeMono(const std::string& path, const std::vector<std::int16_t>& samples) {
  pcmwave::write(path, samples);
}

inline PcmWav read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), {});
  auto u16 = [&](std::size_t at) {
    return static_cast<unsigned>(static_cast<unsigned char>(bytes[at]) |
                                 (static_cast<unsigned char>(bytes[at + 1]) << 8));
  };
  PcmWav wav;
  const std::size_t data = bytes.find("data");
  if (bytes.size() < 44 || bytes.compare(0, 4, "RIFF") != 0 || u16(34) != 16 ||
      data == std::string::npos)
    return wav;
  wav.channels = static_cast<int>(u16(22));
  wav.rate = static_cast<int>(u16(24) | (u16(26) << 16));
  for (std::size_t at = data + 8; at + 1 < bytes.size(); at += 2)
    wav.samples.push_back(static_cast<std::int16_t>(u16(at)));
  return wav;
}

// The amplitude of `hertz` in a recording (Goertzel over its first
// channel); -1 when the file is not 16-bit PCM.
inline double amplitudeAt(const std::string& path, double hertz) {
  const PcmWav wav = read(path);
  if (wav.rate <= 0 || wav.channels <= 0) return -1;
  const double coefficient = 2 * std::cos(2 * M_PI * hertz / wav.rate);
  double previous = 0, beforePrevious = 0;
  std::size_t count = 0;
  for (std::size_t i = 0; i < wav.samples.size(); i += static_cast<std::size_t>(wav.channels)) {
    const double current = wav.samples[i] + coefficient * previous - beforePrevious;
    beforePrevious = previous;
    previous = current;
    ++count;
  }
  if (count == 0) return 0;
  const double power = previous * previous + beforePrevious * beforePrevious -
                       coefficient * previous * beforePrevious;
  return 2 * std::sqrt(std::max(power, 0.0)) / static_cast<double>(count);
}

}  // namespace wavfiles
