/*
 * Formats request field values: an adapter address as hyphenated hex pairs, and subscriber text
 * percent-encoded from its 8-bit form.
 */
#include "web/FormFields.h"

#include <QStringList>

#include "platform/Text.h"

namespace formfields {

QString hardwareAddressText(const QByteArray& address) {
  QStringList pairs;
  for (int i = 0; i < 6; ++i) {
    const auto byte = i < address.size() ? static_cast<unsigned char>(address[i]) : 0u;
    // Each byte becomes two upper-case hex digits; for example, 10 gives "0A".
    pairs.append(QStringLiteral("%1").arg(byte, 2, 16, QLatin1Char('0')).toUpper());
  }
  return pairs.join(u'-');
}

QString encodeValue(const QString& value) {
  return QString::fromLatin1(text::toAnsi(value).toPercentEncoding());
}

}  // namespace formfields
