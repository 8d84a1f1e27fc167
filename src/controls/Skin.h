#pragma once

#include <QPixmap>

// The skin's images, built into the program and named by resource id
// (":/skin/<id>.png"). A missing id gives a null pixmap.
namespace skin {
QPixmap pixmap(int resourceId);
}
