/*
 * Tests the saved sign-in file. encode lays out a flag and three strings in a fixed binary form,
 * decode reads it back, and read and write go through a file path. Reading never fails outward: a
 * missing or short file gives a default SavedLogin, and bytes after the last string are ignored.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "account/SavedLogin.h"

namespace {

QByteArray hex(const char* text) { return QByteArray::fromHex(text); }

// The flag is four little-endian bytes. Then come the reserved, user and password strings, each as
// FF FE FF, a one-byte character count and UTF-16LE code units; alice has count 05 and ten bytes.
TEST(SavedLogin, EncodesFlagThenReservedUserAndPassword) {
  const SavedLogin login{1, QString(), QStringLiteral("alice"), QStringLiteral("pw")};
  EXPECT_EQ(savedlogin::encode(login), hex("01000000"
                                           "FFFEFF00"
                                           "FFFEFF0561006C00690063006500"
                                           "FFFEFF0270007700"));
}

// Offset 8 follows the flag and the empty reserved string. A count of 300 does not fit one byte,
// so FF follows the marker and the count comes as two little-endian bytes, 2C 01.
TEST(SavedLogin, LongUserNameUsesTheSixteenBitLength) {
  const SavedLogin login{0, QString(), QString(300, QLatin1Char('u')), QStringLiteral("p")};
  const QByteArray bytes = savedlogin::encode(login);
  EXPECT_EQ(bytes.mid(8, 6), hex("FFFEFFFF2C01"));
  EXPECT_EQ(savedlogin::decode(bytes), login);
}

TEST(SavedLogin, TrailingBytesAreIgnored) {
  const SavedLogin login{1, QStringLiteral("r"), QStringLiteral("bob"), QStringLiteral("secret")};
  EXPECT_EQ(savedlogin::decode(savedlogin::encode(login) + "garbage"), login);
}

struct Damaged {
  const char* name;
  int keptBytes;  // of a valid encoding
};

class SavedLoginDamaged : public ::testing::TestWithParam<Damaged> {};

// A short file counts as no saved sign-in at all: flag 0 and no strings, so
// a half-read file can never skip the sign-in window.
TEST_P(SavedLoginDamaged, ReadsAsDefaults) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("account_Kestrovia.bin"));
  const SavedLogin login{1, QString(), QStringLiteral("bob"), QStringLiteral("secret")};
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(savedlogin::encode(login).left(GetParam().keptBytes));
  file.close();
  EXPECT_EQ(savedlogin::read(path), SavedLogin{});
}

// With user bob, 18 bytes hold the flag, the reserved string and the 10-byte user string, so 19
// ends one byte into the password marker. 26 stops inside the 16-byte password string.
INSTANTIATE_TEST_SUITE_P(Truncated, SavedLoginDamaged,
                         ::testing::Values(Damaged{"Empty", 0}, Damaged{"FlagOnly", 4},
                                           Damaged{"NoPassword", 19}, Damaged{"HalfPassword", 26}),
                         [](const auto& info) { return std::string(info.param.name); });

// write only replaces an existing file; for a missing path it returns false and creates nothing.
TEST(SavedLogin, MissingFileReadsAsDefaultsAndIsNotCreatedByWrite) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("account_Kestrovia.bin"));
  EXPECT_EQ(savedlogin::read(path), SavedLogin{});
  EXPECT_FALSE(
      savedlogin::write(path, SavedLogin{1, {}, QStringLiteral("a"), QStringLiteral("b")}));
  EXPECT_FALSE(QFile::exists(path));
}

// None of the 500 older bytes may remain: afterwards the file holds exactly the new encoding,
// non-ASCII characters and spaces included.
TEST(SavedLogin, WriteThenReadRoundTripsThroughAnExistingFile) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("account_Kestrovia.bin"));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(QByteArray(500, 'z'));  // a longer old file
  file.close();
  const SavedLogin login{0, QStringLiteral("res"), QStringLiteral("Ünïcode"),
                         QStringLiteral("p w")};
  ASSERT_TRUE(savedlogin::write(path, login));
  EXPECT_EQ(savedlogin::read(path), login);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), savedlogin::encode(login));
}

}  // namespace
