/*
 * Covers soundwave's 46-byte header, SoundWaveWriter patching the sizes once it closes, the
 * reader's message for each kind of malformed file, and peakLevel. The malformed cases run as one
 * parameterised test: each writes its bytes to a temporary sound.wav, or writes no file at all,
 * then expects the exact message and no samples.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include "audio/SoundWave.h"

namespace {

QByteArray bytes(std::initializer_list<int> values) {
  QByteArray out;
  for (int value : values) out.append(char(value));
  return out;
}

// The header of one second: RIFF size 38 + 16000, an 18-byte "fmt " record
// with an extra-bytes count of 0, and the data size.
TEST(SoundWave, HeaderIsThe46BytesOfTheVoiceTestFormat) {
  // A6 3E is 16038, which is 38 + 16000. The data size 80 3E is 16000.
  const QByteArray expected =
      QByteArray("RIFF") + bytes({0xA6, 0x3E, 0, 0}) + QByteArray("WAVEfmt ") +
      bytes({18, 0, 0, 0, 1, 0, 1, 0, 0x40, 0x1F, 0, 0, 0x80, 0x3E, 0, 0, 2, 0, 16, 0, 0, 0}) +
      QByteArray("data") + bytes({0x80, 0x3E, 0, 0});
  EXPECT_EQ(soundwave::header(16000), expected);
  EXPECT_EQ(soundwave::header(0).size(), 46);
}

TEST(SoundWave, WriterPatchesTheSizesOnCloseAndReadsBack) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("sound.wav"));
  QByteArray second;
  // The 8000 samples are written low byte then high byte of i, giving 16000 bytes whose values
  // change from sample to sample, so any reordering shows.
  for (int i = 0; i < 8000; ++i) second.append(char(i & 0xFF)).append(char(i >> 8));
  {
    SoundWaveWriter writer;
    ASSERT_TRUE(writer.open(path));
    // The 6000 bytes and the 10000 bytes must end up as one contiguous data chunk. The split falls
    // mid-sample, on an even byte but not where a caller might choose.
    writer.append(second.left(6000));
    writer.append(second.mid(6000));
  }
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray written = file.readAll();
  EXPECT_EQ(written.size(), 16046);
  EXPECT_EQ(written.left(46), soundwave::header(16000));
  const soundwave::Read back = soundwave::read(path);
  EXPECT_EQ(back.message, QString());
  EXPECT_EQ(back.samples, second);

  // A new recording replaces the old file whole.
  SoundWaveWriter again;
  // Opening again truncates the old file, so an immediate close leaves only the 46-byte header
  // with zero sizes.
  ASSERT_TRUE(again.open(path));
  again.close();
  EXPECT_EQ(QFile(path).size(), 46);
  EXPECT_TRUE(soundwave::read(path).samples.isEmpty());
}

// name becomes the instance's test name and the PrintTo output.
struct Malformed {
  const char* name;
  QByteArray content;  // empty: no file at all
  const char* message;
};

// Lets gtest print a failing case by its name instead of dumping its bytes.
void PrintTo(const Malformed& malformed, std::ostream* out) { *out << malformed.name; }

// The fmt chunk gets format's length as its size, and the RIFF size counts from "WAVE" onward.
// With the 18-byte kFormat and an empty tail the body is 30 bytes and the file is 38. The
// FormatPastTheEnd case keeps only 30 bytes, 10 of them from the format record.
QByteArray fileWith(const QByteArray& format, const QByteArray& tail) {
  QByteArray body = QByteArray("WAVEfmt ");
  char size[4];
  qToLittleEndian<quint32>(quint32(format.size()), size);
  body.append(size, 4).append(format).append(tail);
  qToLittleEndian<quint32>(quint32(body.size()), size);
  return QByteArray("RIFF") + QByteArray(size, 4) + body;
}

// The same 18-byte fmt record as the header, ending with a zero extra-bytes count.
const QByteArray kFormat =
    bytes({1, 0, 1, 0, 0x40, 0x1F, 0, 0, 0x80, 0x3E, 0, 0, 2, 0, 16, 0, 0, 0});

class SoundWaveMalformed : public ::testing::TestWithParam<Malformed> {};

TEST_P(SoundWaveMalformed, SaysWhyAndGivesNoSamples) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("sound.wav"));
  // An empty content means no file is written, which is how the Missing case reaches the open
  // failure.
  if (!GetParam().content.isEmpty()) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(GetParam().content);
  }
  const soundwave::Read result = soundwave::read(path);
  EXPECT_EQ(result.message, QString::fromUtf8(GetParam().message));
  EXPECT_TRUE(result.samples.isEmpty());
}

// ChunkSizeOverflow gives an unknown chunk a size of FFFFFFFF, which must end as a read error.
// Stereo has a valid layout but the wrong format, so its message names the file.
INSTANTIATE_TEST_SUITE_P(
    Files, SoundWaveMalformed,
    ::testing::Values(
        Malformed{"Missing", {}, "unable to open Sound MM File"},
        Malformed{"NotRiff", QByteArray("RIFX") + QByteArray(40, 0), "Error descending into file"},
        Malformed{"NotWave", QByteArray("RIFF") + bytes({4, 0, 0, 0}) + "AVI ",
                  "Error descending into file"},
        Malformed{"Short", QByteArray("RIFF"), "Error descending into file"},
        Malformed{"NoFormat",
                  QByteArray("RIFF") + bytes({12, 0, 0, 0}) + "WAVEdata" + bytes({0, 0, 0, 0}),
                  "Error descending in file"},
        Malformed{"FormatPastTheEnd", fileWith(kFormat, {}).left(30), "Error ascending in File"},
        Malformed{"FormatTooShort", fileWith(kFormat.left(14), {}), "Error ascending in File"},
        Malformed{"NoData", fileWith(kFormat, {}), "error reading data chunk"},
        Malformed{"DataPastTheEnd",
                  fileWith(kFormat, QByteArray("data") + bytes({0xFF, 0xFF, 0, 0})),
                  "error reading data chunk"},
        Malformed{"ChunkSizeOverflow",
                  fileWith(kFormat, QByteArray("LIST") + bytes({0xFF, 0xFF, 0xFF, 0xFF}) + "data"),
                  "error reading data chunk"},
        Malformed{"Stereo",
                  fileWith(bytes({1, 0, 2, 0, 0x40, 0x1F, 0, 0, 0, 0x7D, 0, 0, 4, 0, 16, 0}),
                           QByteArray("data") + bytes({0, 0, 0, 0})),
                  "sound.wav is not 8000 Hz mono 16-bit PCM"}),
    [](const auto& info) { return std::string(info.param.name); });

// The expectations fit peak magnitude × 1000 / 32768, rounded down. -16384 gives 500, -32768 gives
// 1000, 32767 gives 999, and no samples give 0.
TEST(SoundWave, LevelIsThePeakScaledTo1000) {
  const auto level = [](std::initializer_list<qint16> samples) {
    QByteArray pcm;
    for (qint16 sample : samples) {
      char le[2];
      qToLittleEndian(sample, le);
      pcm.append(le, 2);
    }
    return soundwave::peakLevel(pcm.constData(), pcm.size());
  };
  EXPECT_EQ(level({}), 0);
  EXPECT_EQ(level({0, 0}), 0);
  EXPECT_EQ(level({100, -16384, 200}), 500);
  EXPECT_EQ(level({-32768}), 1000);
  EXPECT_EQ(level({32767}), 999);
}

}  // namespace
