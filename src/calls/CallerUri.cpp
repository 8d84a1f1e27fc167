#include "calls/CallerUri.h"

#include <QByteArray>

namespace {

// Past a quoted display name: the index after its closing quote, or -1 when
// the quote never closes. A backslash quotes the character after it.
qsizetype afterQuotedName(const QString& text, qsizetype openQuote) {
  for (qsizetype i = openQuote + 1; i < text.size(); ++i) {
    if (text[i] == u'\\')
      ++i;
    else if (text[i] == u'"')
      return i + 1;
  }
  return -1;
}

bool isSchemeOfNumbers(const QString& scheme) {
  return scheme.compare(u"sip", Qt::CaseInsensitive) == 0 ||
         scheme.compare(u"sips", Qt::CaseInsensitive) == 0 ||
         scheme.compare(u"tel", Qt::CaseInsensitive) == 0;
}

}  // namespace

// The URI itself: inside the angle brackets after a display name, else the whole
// text up to its header parameters.
QString CallerUri::bareAddress(const QString& remote) {
  const QString text = remote.trimmed();
  qsizetype searchFrom = 0;
  if (text.startsWith(u'"')) {
    searchFrom = afterQuotedName(text, 0);
    if (searchFrom < 0) return {};
  }
  const qsizetype open = text.indexOf(u'<', searchFrom);
  if (open < 0) return searchFrom > 0 ? QString() : text.section(u';', 0, 0);
  const qsizetype close = text.indexOf(u'>', open);
  if (close < 0) return {};
  return text.mid(open + 1, close - open - 1).trimmed();
}

QString CallerUri::userPart(const QString& remote) {
  const QString uri = bareAddress(remote);
  const qsizetype colon = uri.indexOf(u':');
  if (colon < 0 || !isSchemeOfNumbers(uri.left(colon))) return {};
  QString user = uri.mid(colon + 1);
  const bool isTel = uri.left(colon).compare(u"tel", Qt::CaseInsensitive) == 0;
  if (!isTel) {
    const qsizetype at = user.indexOf(u'@');
    if (at < 0) return {};  // sip:host has no user
    user.truncate(at);
    user = user.section(u':', 0, 0);  // user:password
  }
  user = user.section(u';', 0, 0);  // ;phone-context=... and the like
  return QString::fromUtf8(QByteArray::fromPercentEncoding(user.toUtf8()));
}

QString CallerUri::dialable(const QString& user) {
  QString number;
  for (const QChar c : user) {
    if (number.size() == kMaxNumberLength) break;
    const bool sign = c == u'+' && number.isEmpty();
    if ((c >= u'0' && c <= u'9') || c == u'*' || c == u'#' || sign) number += c;
  }
  return number;
}

QString CallerUri::number(const QString& remote) { return dialable(userPart(remote)); }
