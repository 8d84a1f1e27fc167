/*
 * Checks pcmwave byte for byte against hand-built expectations: a written file with its plain
 * 44-byte header and little-endian samples, the header sizes for both format records, and the
 * result for a path that cannot be written. bytes turns small ints into raw chars and contents
 * reads a whole file back for comparison.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "audio/PcmWave.h"

namespace {

// Each int becomes one char, so 0xFE yields the single byte 0xFE whatever the sign of char.
std::string bytes(std::initializer_list<int> values) {
  std::string out;
  for (int value : values) out.push_back(static_cast<char>(value));
  return out;
}

std::string contents(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The plain 16-byte "fmt " record (the form the engine and the sound
// generator write), and samples stored little-endian whatever their sign.
TEST(PcmWave, WritesThePlainHeaderAndLittleEndianSamples) {
  // The process id in the name keeps test runs that share the temp folder from clashing.
  const auto path =
      std::filesystem::temp_directory_path() / ("pcmwave-" + std::to_string(::getpid()) + ".wav");
  ASSERT_TRUE(pcmwave::write(path.string(), {1, -2, 0x1234}));
  // Three samples make 6 data bytes, and the RIFF size is 36 + 6 = 42. The sample -2 is stored as
  // FE FF and 0x1234 as 34 12.
  const std::string expected =
      "RIFF" + bytes({42, 0, 0, 0}) + "WAVEfmt " +
      bytes({16, 0, 0, 0, 1, 0, 1, 0, 0x40, 0x1F, 0, 0, 0x80, 0x3E, 0, 0, 2, 0, 16, 0}) + "data" +
      bytes({6, 0, 0, 0, 1, 0, 0xFE, 0xFF, 0x34, 0x12});
  EXPECT_EQ(contents(path), expected);
  std::filesystem::remove(path);
}

TEST(PcmWave, HeaderSizesFollowTheFormatRecord) {
  struct Case {
    pcmwave::FormatRecord record;
    std::size_t size;
  };
  // For 1000 data bytes the plain header is 44 bytes with a RIFF size of 1036. WithExtraCount adds
  // 2 bytes, giving 46 and 1038. Both end with "data" and 1000 as E8 03 00 00.
  for (const Case& c :
       {Case{pcmwave::FormatRecord::Plain, 44}, Case{pcmwave::FormatRecord::WithExtraCount, 46}}) {
    const std::string header = pcmwave::header(1000, c.record);
    ASSERT_EQ(header.size(), c.size);
    // The RIFF size counts everything after its own field, samples included.
    EXPECT_EQ(static_cast<unsigned char>(header[4]) | static_cast<unsigned char>(header[5]) << 8,
              static_cast<int>(c.size - 8 + 1000));
    EXPECT_EQ(header.substr(c.size - 8), "data" + bytes({0xE8, 0x03, 0, 0}));
  }
}

TEST(PcmWave, UnwritablePathIsReported) {
  EXPECT_FALSE(pcmwave::write("/nonexistent-folder/sound.wav", {0}));
}

}  // namespace
