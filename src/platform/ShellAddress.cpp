/*
 * Vets addresses before the desktop opens them. webPage accepts only strictly parsed http or https
 * URLs that name a host. mailTo builds a mailto URL only for an address that isPlainEmail passes;
 * that check splits at the single "@" and tests each side with the helpers above it, which allow
 * only ASCII letters, digits and a few marks.
 */
#include "platform/ShellAddress.h"

namespace {

constexpr qsizetype kMaxEmailLength = 254;

bool isAsciiLetterOrDigit(QChar c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
}

bool isLocalPart(const QString& local) {
  if (local.isEmpty() || local.startsWith(u'.') || local.endsWith(u'.') ||
      local.contains(QStringLiteral("..")))
    return false;
  for (const QChar c : local)
    if (!isAsciiLetterOrDigit(c) && c != u'.' && c != u'_' && c != u'+' && c != u'-') return false;
  return true;
}

bool isDomainLabel(const QString& label) {
  if (label.isEmpty() || label.startsWith(u'-') || label.endsWith(u'-')) return false;
  for (const QChar c : label)
    if (!isAsciiLetterOrDigit(c) && c != u'-') return false;
  return true;
}

bool isDomain(const QString& domain) {
  const QStringList labels = domain.split(u'.');
  // At least one dot is needed: "localhost" fails and "a.b" passes, while "a..b" fails through its
  // empty label.
  if (labels.size() < 2) return false;
  for (const QString& label : labels)
    if (!isDomainLabel(label)) return false;
  return true;
}

}  // namespace

std::optional<QUrl> ShellAddress::webPage(const QString& text) {
  const QUrl url(text.trimmed(), QUrl::StrictMode);
  const QString scheme = url.scheme().toLower();
  if (!url.isValid() || (scheme != u"http" && scheme != u"https") || url.host().isEmpty())
    return std::nullopt;
  return url;
}

bool ShellAddress::isPlainEmail(const QString& address) {
  if (address.size() > kMaxEmailLength || address.count(u'@') != 1) return false;
  const qsizetype at = address.indexOf(u'@');
  return isLocalPart(address.left(at)) && isDomain(address.mid(at + 1));
}

std::optional<QUrl> ShellAddress::mailTo(const QString& address, const QString& subject) {
  if (!isPlainEmail(address)) return std::nullopt;
  QUrl url;
  url.setScheme(QStringLiteral("mailto"));
  url.setPath(address);
  // The subject is percent-encoded whole, so an "&" or "=" in it cannot add query fields.
  url.setQuery(QStringLiteral("subject=") + QString::fromLatin1(QUrl::toPercentEncoding(subject)),
               QUrl::StrictMode);
  return url;
}
