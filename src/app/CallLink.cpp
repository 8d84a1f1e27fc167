#include "app/CallLink.h"

#include "calls/CallerUri.h"
#include "calls/Dialer.h"

namespace {

const QString kNoNumber = QStringLiteral("Please enter destination phone number");
const QString kTooLong = QStringLiteral("You can enter upto 25 digits");

bool isSipScheme(const QString& scheme) {
  return scheme.compare(u"sip", Qt::CaseInsensitive) == 0 ||
         scheme.compare(u"sips", Qt::CaseInsensitive) == 0;
}

}  // namespace

// A link without a host (`sip:2001`) names a number at the operator's own
// registrar, where every dialled number goes anyway; CallerUri reads only
// addresses with a host, so the host is left empty for it.
QString CallLink::userPart(const QString& link) {
  const QString text = link.trimmed();
  const qsizetype colon = text.indexOf(u':');
  if (colon < 0) return {};
  if (isSipScheme(text.left(colon)) && !text.contains(u'@')) {
    const qsizetype parameters = text.indexOf(u';', colon);
    QString withHost = text;
    withHost.insert(parameters < 0 ? text.size() : parameters, u'@');
    return CallerUri::userPart(withHost);
  }
  return CallerUri::userPart(text);
}

// The visual separators of a written telephone number, and the space and
// "." the number entry ignores when typed. A leading "+" is the
// international prefix, dialled as "00".
QString CallLink::withoutSeparators(const QString& user) {
  QString number;
  for (const QChar c : user) {
    if (c == u' ' || c == u'-' || c == u'.' || c == u'(' || c == u')') continue;
    number += c;
  }
  if (number.startsWith(u'+')) number.replace(0, 1, QStringLiteral("00"));
  return number;
}

CallLink::Result CallLink::read(const QString& link) {
  const QString number = withoutSeparators(userPart(link));
  if (number.isEmpty()) return {QString(), kNoNumber};
  for (const QChar c : number)
    if (!Dialer::isDialKey(c)) return {QString(), kNoNumber};
  if (number.size() > Dialer::kMaxNumberLength) return {QString(), kTooLong};
  return {number, QString()};
}
