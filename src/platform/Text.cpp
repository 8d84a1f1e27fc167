/*
 * Converts between the program's UTF-16 text and 8-bit bytes, and parses decimal numbers the way
 * atoi does.
 */
#include "platform/Text.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace text {

QByteArray toAnsi(const QString& text) { return text.toLocal8Bit(); }

QString fromAnsi(const QByteArray& bytes) { return QString::fromLocal8Bit(bytes); }

QString fromWindows1252(const QByteArray& bytes) {
  // 0x80 to 0x9F; every other byte is its Latin-1 code point.
  static constexpr char16_t kHighControls[32] = {
      0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
      0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
      0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
  QString result(bytes.size(), Qt::Uninitialized);
  for (qsizetype at = 0; at < bytes.size(); ++at) {
    const auto byte = static_cast<uint8_t>(bytes[at]);
    // Each byte gives exactly one UTF-16 unit, so the result has the input's length.
    result[at] = QChar(byte >= 0x80 && byte < 0xA0 ? kHighControls[byte - 0x80] : char16_t(byte));
  }
  return result;
}

bool isDigits(const QString& text) {
  return std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

int cInteger(const QString& text) {
  qsizetype at = 0;
  while (at < text.size() && (text[at] == u' ' || (text[at] >= u'\t' && text[at] <= u'\r'))) ++at;
  bool negative = false;
  // Only one sign is taken: "+-5" stops at the second sign and gives 0.
  if (at < text.size() && (text[at] == u'+' || text[at] == u'-')) negative = text[at++] == u'-';
  long long value = 0;
  for (; at < text.size() && text[at] >= u'0' && text[at] <= u'9'; ++at)
    value = std::min(value * 10 + (text[at].unicode() - u'0'), 1LL << 31);
  const long long signedValue = negative ? -value : value;
  return static_cast<int>(std::clamp<long long>(signedValue, INT_MIN, INT_MAX));
}

}  // namespace text
