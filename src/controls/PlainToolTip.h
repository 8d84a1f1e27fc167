#pragma once

#include <QString>

// A tooltip that shows `text` exactly as it is. Qt reads any tooltip that
// looks like markup as rich text (and would load an <img> it names), so such
// a text is handed over escaped; any other text goes unchanged.
QString plainToolTip(const QString& text);
