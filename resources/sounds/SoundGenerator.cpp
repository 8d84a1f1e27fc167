// Draws the program's sounds into a folder: the key tones (the two
// frequencies of each telephone key) and the ring tone. Our own content,
// made at build time: 8 kHz, 16-bit, mono PCM wave files.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "audio/PcmWave.h"

namespace {

constexpr int kRate = pcmwave::kSampleRate;
constexpr double kPi = 3.14159265358979323846;

struct Key {
  const char* file;
  double low;
  double high;
};

constexpr Key kKeys[] = {
    {"Dtmf-1.wav", 697, 1209}, {"Dtmf-2.wav", 697, 1336},    {"Dtmf-3.wav", 697, 1477},
    {"Dtmf-4.wav", 770, 1209}, {"Dtmf-5.wav", 770, 1336},    {"Dtmf-6.wav", 770, 1477},
    {"Dtmf-7.wav", 852, 1209}, {"Dtmf-8.wav", 852, 1336},    {"Dtmf-9.wav", 852, 1477},
    {"Dtmf-0.wav", 941, 1336}, {"Dtmf-star.wav", 941, 1209}, {"Dtmf-pound.wav", 941, 1477},
};

// Two tones for `ms`, with 5 ms ramps so the edges do not click.
void appendTones(std::vector<int16_t>& samples, double f1, double f2, int ms, double level) {
  const int count = kRate * ms / 1000;
  const int ramp = kRate * 5 / 1000;
  for (int i = 0; i < count; ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double envelope = std::min({1.0, i / double(ramp), (count - i) / double(ramp)});
    const double value = (std::sin(2 * kPi * f1 * t) + std::sin(2 * kPi * f2 * t)) / 2;
    samples.push_back(static_cast<int16_t>(value * envelope * level * 32767));
  }
}

void appendSilence(std::vector<int16_t>& samples, int ms) {
  samples.insert(samples.end(), static_cast<size_t>(kRate * ms / 1000), 0);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
    return 2;
  }
  const std::string folder = argv[1];
  for (const Key& key : kKeys) {
    std::vector<int16_t> samples;
    appendTones(samples, key.low, key.high, 120, 0.5);
    if (!pcmwave::write(folder + "/" + key.file, samples)) return 1;
  }
  // A double ring, then a pause: the file loops while a call is offered.
  std::vector<int16_t> ring;
  appendTones(ring, 400, 450, 400, 0.4);
  appendSilence(ring, 200);
  appendTones(ring, 400, 450, 400, 0.4);
  appendSilence(ring, 2000);
  return pcmwave::write(folder + "/Ring.wav", ring) ? 0 : 1;
}
