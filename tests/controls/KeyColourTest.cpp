/*
 * Checks withKeyColourTransparent, which makes each pixel of a key colour fully transparent and
 * leaves the others opaque. The key is either given as a colour or, with std::nullopt, taken from
 * the pixel at a given point. A point outside the bitmap leaves every pixel opaque.
 */
#include <gtest/gtest.h>

#include <QImage>

#include "controls/KeyColour.h"

namespace {

// A 4x1 bitmap: magenta, blue, magenta, white.
QPixmap stripe() {
  QImage image(4, 1, QImage::Format_RGB32);
  image.setPixelColor(0, 0, QColor("#ff00ff"));
  image.setPixelColor(1, 0, QColor("#0000ff"));
  image.setPixelColor(2, 0, QColor("#ff00ff"));
  image.setPixelColor(3, 0, QColor("#ffffff"));
  return QPixmap::fromImage(image);
}

QList<int> alphas(const QPixmap& pixmap) {
  // Converting to ARGB32 makes qAlpha read a real alpha channel, whatever format the pixmap's
  // image comes back in.
  const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
  QList<int> result;
  for (int x = 0; x < image.width(); ++x) result.append(qAlpha(image.pixel(x, 0)));
  return result;
}

TEST(KeyColour, GivenColourBecomesTransparent) {
  EXPECT_EQ(alphas(withKeyColourTransparent(stripe(), QColor("#ff00ff"))),
            QList<int>({0, 255, 0, 255}));
}

TEST(KeyColour, WithoutAColourTheKeyIsThePixelAtTheGivenPoint) {
  // The pixel at (3,0) is white, so only the last column becomes transparent and both magenta
  // columns stay opaque.
  EXPECT_EQ(alphas(withKeyColourTransparent(stripe(), std::nullopt, QPoint(3, 0))),
            QList<int>({255, 255, 255, 0}));
}

TEST(KeyColour, KeyPixelOutsideTheBitmapLeavesItWhole) {
  EXPECT_EQ(alphas(withKeyColourTransparent(stripe(), std::nullopt, QPoint(9, 9))),
            QList<int>({255, 255, 255, 255}));
}

}  // namespace
