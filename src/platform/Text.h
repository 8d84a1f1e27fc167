#pragma once

#include <QByteArray>
#include <QString>

// Everything handed to the engine, and every HTTP body and URL, travels in
// the locale's 8-bit encoding; the program itself works in UTF-16.
namespace text {

QByteArray toAnsi(const QString& text);
QString fromAnsi(const QByteArray& bytes);
// Windows-1252, the code page the archive's 8-bit strings were written in
// whatever the locale is. The five bytes it leaves undefined map to the
// control characters of the same value, as Windows maps them.
QString fromWindows1252(const QByteArray& bytes);

// Only "0" to "9", code unit by code unit; an empty text passes.
bool isDigits(const QString& text);
// The C library's decimal conversion (atoi): blanks, an optional sign, then
// digits; 0 when there are none. Clamped to the range of int.
int cInteger(const QString& text);

}  // namespace text
