#include "platform/Text.h"

namespace text {

QByteArray toAnsi(const QString& text) { return text.toLocal8Bit(); }

QString fromAnsi(const QByteArray& bytes) { return QString::fromLocal8Bit(bytes); }

}  // namespace text
