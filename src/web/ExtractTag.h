#pragma once

#include <QString>

// The value between the first <name> and the first </name> of `text`, both
// searched from the start. Empty when either tag is missing or the closing tag
// lies before the end of the opening one. Case-sensitive; the value is taken
// as it stands (no entity decoding, no trimming).
QString ExtractTag(const QString& text, const QString& tagName);
