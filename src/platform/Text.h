#pragma once

#include <QByteArray>
#include <QString>

// Everything handed to the engine, and every HTTP body and URL, travels in
// the locale's 8-bit encoding; the program itself works in UTF-16.
namespace text {

QByteArray toAnsi(const QString& text);
QString fromAnsi(const QByteArray& bytes);

}  // namespace text
