/*
 * Gives a copy of a skin bitmap with its key-coloured pixels masked out. A null bitmap, or a key
 * pixel outside the image when no colour is given, comes back unmasked.
 */
#include "controls/KeyColour.h"

#include <QBitmap>
#include <QImage>

QPixmap withKeyColourTransparent(const QPixmap& bitmap, std::optional<QColor> keyColour,
                                 QPoint keyPixel) {
  if (bitmap.isNull()) return bitmap;
  const QImage image = bitmap.toImage();
  QColor key = keyColour.value_or(QColor());
  if (!keyColour) {
    if (!image.rect().contains(keyPixel)) return bitmap;
    key = image.pixelColor(keyPixel);
  }
  QPixmap result = bitmap;
  result.setMask(QBitmap::fromImage(image.createMaskFromColor(key.rgba(), Qt::MaskInColor)));
  return result;
}
