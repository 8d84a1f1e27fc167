#pragma once

#include <QColor>
#include <QPixmap>
#include <QPoint>
#include <optional>

// Skin bitmaps may mark their transparent pixels with a key colour. Without
// a colour, the key is the colour of the pixel at `keyPixel`.
QPixmap withKeyColourTransparent(const QPixmap& bitmap, std::optional<QColor> keyColour,
                                 QPoint keyPixel = QPoint(0, 0));
