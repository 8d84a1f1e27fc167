#pragma once

// The engine's own audio files when it has no sound card: what it sends as
// the microphone. 8 kHz mono 16-bit WAV, written once and kept.

#include <string>

namespace kestrovia {

// A tone that pulses, so a recording of it is clearly audio.
void writeToneFile(const std::string& path);
void writeSilenceFile(const std::string& path);

// How long a PCM WAV file plays (its data over its byte rate); 0 when it is
// not one.
int wavDurationMs(const std::string& path);

}  // namespace kestrovia
