/*
 * Checks that skin::pixmap returns an image for every id declared in SkinImages.h, that the two
 * window backgrounds have their expected sizes, and that an unknown id yields a null pixmap.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>

#include "controls/Skin.h"
#include "controls/SkinImages.h"

namespace {

// Every id the windows may ask for is built into the program.
TEST(Skin, EveryNamedImageIsBuiltIn) {
  QFile list(QStringLiteral(KESTROVIA_SOURCE_DIR "/src/controls/SkinImages.h"));
  ASSERT_TRUE(list.open(QIODevice::ReadOnly));
  // Matches each "constexpr int kName = number;" line in the header's source text, so an id added
  // there without a built-in image fails this test.
  const QRegularExpression named(QStringLiteral("constexpr int (k\\w+) = (\\d+);"));
  int checked = 0;
  for (const QRegularExpressionMatch& match :
       named.globalMatch(QString::fromUtf8(list.readAll()))) {
    EXPECT_FALSE(skin::pixmap(match.captured(2).toInt()).isNull())
        << match.captured(1).toStdString();
    ++checked;
  }
  // Guards against the pattern matching nothing, which would let the loop pass without checking a
  // single id.
  EXPECT_GT(checked, 0);
}

TEST(Skin, WindowBackgroundsHaveTheirSizes) {
  EXPECT_EQ(skin::pixmap(skinimage::kMainBackground).size(), QSize(320, 660));
  EXPECT_EQ(skin::pixmap(skinimage::kSignInBackground).size(), QSize(320, 420));
}

TEST(Skin, UnknownIdGivesANullPixmap) { EXPECT_TRUE(skin::pixmap(99999).isNull()); }

}  // namespace
