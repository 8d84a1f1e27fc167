#pragma once

// 8 kHz mono 16-bit PCM wave files: the one sound format the program, its
// engine, its sound generator and their tests write. Plain C++ and all in
// this header, so the engine (built without the sanitizers) and the build's
// own tools compile it with their own flags.

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace pcmwave {

inline constexpr std::uint32_t kSampleRate = 8000;
inline constexpr std::uint32_t kBytesPerSecond = kSampleRate * 2;

// The "fmt " record: the plain 16 bytes, or 18 that end in an extra-bytes
// count of 0 (what the voice test's files carry).
enum class FormatRecord : std::uint32_t { Plain = 16, WithExtraCount = 18 };

namespace detail {

inline void putLittleEndian(std::string& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

}  // namespace detail

// The header for `dataBytes` bytes of samples: 44 bytes, 46 with the
// extra-bytes count.
inline std::string header(std::uint32_t dataBytes, FormatRecord record = FormatRecord::Plain) {
  const auto formatBytes = static_cast<std::uint32_t>(record);
  std::string out("RIFF");
  detail::putLittleEndian(out, 4 + 8 + formatBytes + 8 + dataBytes, 4);
  out += "WAVEfmt ";
  detail::putLittleEndian(out, formatBytes, 4);
  detail::putLittleEndian(out, 1, 2);  // PCM
  detail::putLittleEndian(out, 1, 2);  // channels
  detail::putLittleEndian(out, kSampleRate, 4);
  detail::putLittleEndian(out, kBytesPerSecond, 4);
  detail::putLittleEndian(out, 2, 2);   // block alignment
  detail::putLittleEndian(out, 16, 2);  // bits per sample
  if (record == FormatRecord::WithExtraCount) detail::putLittleEndian(out, 0, 2);
  out += "data";
  detail::putLittleEndian(out, dataBytes, 4);
  return out;
}

// The samples as a file holds them: little-endian.
inline std::string sampleBytes(const std::vector<std::int16_t>& samples) {
  std::string out;
  out.reserve(samples.size() * 2);
  for (std::int16_t sample : samples)
    detail::putLittleEndian(out, static_cast<std::uint16_t>(sample), 2);
  return out;
}

// Writes `samples` as a whole file, replacing one. False when it cannot.
inline bool write(const std::string& path, const std::vector<std::int16_t>& samples) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << header(static_cast<std::uint32_t>(samples.size() * 2)) << sampleBytes(samples);
  out.flush();
  return static_cast<bool>(out);
}

}  // namespace pcmwave
