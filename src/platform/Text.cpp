#include "platform/Text.h"

#include <algorithm>
#include <climits>

namespace text {

QByteArray toAnsi(const QString& text) { return text.toLocal8Bit(); }

QString fromAnsi(const QByteArray& bytes) { return QString::fromLocal8Bit(bytes); }

bool isDigits(const QString& text) {
  return std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

int cInteger(const QString& text) {
  qsizetype at = 0;
  while (at < text.size() && (text[at] == u' ' || (text[at] >= u'\t' && text[at] <= u'\r'))) ++at;
  bool negative = false;
  if (at < text.size() && (text[at] == u'+' || text[at] == u'-')) negative = text[at++] == u'-';
  long long value = 0;
  for (; at < text.size() && text[at] >= u'0' && text[at] <= u'9'; ++at)
    value = std::min(value * 10 + (text[at].unicode() - u'0'), 1LL << 31);
  const long long signedValue = negative ? -value : value;
  return static_cast<int>(std::clamp<long long>(signedValue, INT_MIN, INT_MAX));
}

}  // namespace text
