/*
 * Checks that ArchiveWriter and ArchiveReader agree on one byte format. Integers are stored as
 * little-endian 32-bit values. Strings are a wide mark, then a length prefix that grows with the
 * length, then UTF-16LE units. The reader also accepts an eight-bit string form decoded as
 * Windows-1252. A read of bad input returns false and leaves the reader failed, so later reads
 * fail too.
 */
#include <gtest/gtest.h>

#include "platform/Archive.h"

namespace {

QByteArray hex(const char* text) { return QByteArray::fromHex(text); }

// n code units of 'A' as UTF-16LE.
QByteArray units(int n) {
  QByteArray bytes;
  // The explicit size of two keeps the zero byte, which append given only the C string would stop
  // at.
  for (int i = 0; i < n; ++i) bytes.append("A\0", 2);
  return bytes;
}

struct LengthCase {
  int length;
  const char* prefix;  // wide mark and length prefix, hex
};

class ArchiveStringLength : public ::testing::TestWithParam<LengthCase> {};

TEST_P(ArchiveStringLength, WritesPrefixByteExactAndReadsBack) {
  const LengthCase c = GetParam();
  const QString value(c.length, QLatin1Char('A'));
  ArchiveWriter writer;
  writer.writeString(value);
  // The writer's bytes must be exactly the listed prefix followed by one code unit per character,
  // so any change to the length encoding breaks these cases.
  EXPECT_EQ(writer.bytes(), hex(c.prefix) + units(c.length));

  ArchiveReader reader(writer.bytes());
  QString read;
  ASSERT_TRUE(reader.readString(read));
  EXPECT_EQ(read, value);
  // atEnd shows the reader took exactly the prefix and body that were written, no more and no
  // less.
  EXPECT_TRUE(reader.atEnd());
}

// The lengths sit on both sides of each point where the prefix gets longer (254 and 255, 0xFFFD
// and 0xFFFE), as the growing hex strings show.
INSTANTIATE_TEST_SUITE_P(Boundaries, ArchiveStringLength,
                         ::testing::Values(LengthCase{0, "FFFEFF00"}, LengthCase{1, "FFFEFF01"},
                                           LengthCase{254, "FFFEFFFE"},
                                           LengthCase{255, "FFFEFFFFFF00"},
                                           LengthCase{300, "FFFEFFFF2C01"},
                                           LengthCase{0xFFFD, "FFFEFFFFFDFF"},
                                           LengthCase{0xFFFE, "FFFEFFFFFFFFFEFF0000"},
                                           LengthCase{0x10000, "FFFEFFFFFFFF00000100"}));

TEST(Archive, IntegersAreLittleEndian) {
  ArchiveWriter writer;
  writer.writeInt32(1);
  writer.writeInt32(-2);
  writer.writeInt32(0x12345678);
  EXPECT_EQ(writer.bytes(), hex("01000000FEFFFFFF78563412"));

  ArchiveReader reader(writer.bytes());
  int32_t a = 0, b = 0, c = 0;
  ASSERT_TRUE(reader.readInt32(a) && reader.readInt32(b) && reader.readInt32(c));
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, -2);
  EXPECT_EQ(c, 0x12345678);
}

TEST(Archive, WideStringsKeepCharactersOutsideLatin1) {
  // The last character lies outside the Basic Multilingual Plane, so QString holds it as two
  // UTF-16 code units, and it must come back whole.
  const QString value = QStringLiteral("Zoë €5 \U0001F600");
  ArchiveWriter writer;
  writer.writeString(value);
  ArchiveReader reader(writer.bytes());
  QString read;
  ASSERT_TRUE(reader.readString(read));
  EXPECT_EQ(read, value);
}

TEST(Archive, ReadsTheEightBitForm) {
  // Two strings sit back to back: a short one with a one-byte length, and one of 256 characters
  // whose length takes the longer prefix.
  ArchiveReader reader(hex("03") + QByteArray("abc") + hex("FF0001") + QByteArray(256, 'x'));
  QString shortText, longText;
  ASSERT_TRUE(reader.readString(shortText));
  ASSERT_TRUE(reader.readString(longText));
  EXPECT_EQ(shortText, QStringLiteral("abc"));
  EXPECT_EQ(longText, QString(256, QLatin1Char('x')));
}

// Older writers stored 8-bit strings in Windows-1252, whatever the locale
// of the machine that reads them now.
TEST(Archive, EightBitStringsAreWindows1252) {
  struct Case {
    const char* bytes;  // length prefix and characters, hex
    QString text;
  };
  const Case cases[] = {
      {"064DFC6C6C6572", QStringLiteral("M\u00FCller")},
      {"0380999F", QStringLiteral("\u20AC\u2122\u0178")},
      {"0481FFE9A0", QStringLiteral("\u0081\u00FF\u00E9\u00A0")},
  };
  for (const Case& c : cases) {
    ArchiveReader reader(hex(c.bytes));
    QString read;
    ASSERT_TRUE(reader.readString(read)) << c.bytes;
    EXPECT_EQ(read, c.text) << c.bytes;
  }
}

struct BadInput {
  const char* name;
  const char* bytes;
};

class ArchiveBadInput : public ::testing::TestWithParam<BadInput> {};

// Each input claims more than it holds; the read fails and stays failed.
TEST_P(ArchiveBadInput, FailsCleanly) {
  ArchiveReader reader(hex(GetParam().bytes));
  QString value;
  int32_t number = 0;
  // Every case fails on its first read, and ok() and a later readInt32 show that the failure
  // sticks.
  EXPECT_FALSE(reader.readString(value));
  EXPECT_FALSE(reader.ok());
  EXPECT_FALSE(reader.readInt32(number));
}

INSTANTIATE_TEST_SUITE_P(
    Truncated, ArchiveBadInput,
    ::testing::Values(BadInput{"Empty", ""}, BadInput{"WideMarkOnly", "FFFEFF"},
                      BadInput{"ShortWideBody", "FFFEFF0341004200"},
                      BadInput{"HugeThirtyTwoBitLength", "FFFEFFFFFFFFFFFFFF7F4100"},
                      BadInput{"HugeEightBitLength", "FFFFFFFFFFFF7F41"},
                      BadInput{"DoubleWideMark", "FFFEFFFFFEFF00"},
                      BadInput{"ShortSixteenBitLength", "FF01"}),
    [](const auto& info) { return std::string(info.param.name); });

// A data file is any bytes at all: 200,000 wide marks after an integer
// (600 KB) are refused without going deeper per mark.
TEST(Archive, ManyWideMarksFailCleanly) {
  ArchiveWriter writer;
  writer.writeInt32(7);
  QByteArray bytes = writer.bytes();
  // Each mark is three bytes, so 200,000 of them give the 600 KB the comment counts.
  for (int i = 0; i < 200000; ++i) bytes.append(hex("FFFEFF"));
  ArchiveReader reader(bytes);
  int32_t number = 0;
  QString value;
  ASSERT_TRUE(reader.readInt32(number));
  // Only the string read fails; the integer in front of the marks still reads.
  EXPECT_FALSE(reader.readString(value));
  EXPECT_FALSE(reader.ok());
}

}  // namespace
