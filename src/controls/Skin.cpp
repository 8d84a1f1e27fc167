/*
 * Loads a skin image by id through the shared pixmap cache. A failed load is not cached and gives
 * a null pixmap.
 */
#include "controls/Skin.h"

#include <QPixmapCache>
#include <QString>

namespace skin {

QPixmap pixmap(int resourceId) {
  const QString path = QStringLiteral(":/skin/%1.png").arg(resourceId);
  QPixmap image;
  if (!QPixmapCache::find(path, &image) && image.load(path)) QPixmapCache::insert(path, image);
  return image;
}

}  // namespace skin
