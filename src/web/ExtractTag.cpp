/*
 * Pulls the text between a named opening and closing tag out of a reply, by plain case-sensitive
 * search.
 */
#include "web/ExtractTag.h"

QString ExtractTag(const QString& text, const QString& tagName) {
  const QString openingTag = u'<' + tagName + u'>';
  const QString closingTag = QStringLiteral("</") + tagName + u'>';
  const qsizetype openingAt = text.indexOf(openingTag);
  const qsizetype closingAt = text.indexOf(closingTag);
  if (openingAt < 0 || closingAt < 0) return {};
  const qsizetype valueAt = openingAt + openingTag.size();
  // A closing tag before or inside the opening one, as in "</a><a>", gives closingAt 0 against
  // valueAt 7.
  if (closingAt < valueAt) return {};
  return text.mid(valueAt, closingAt - valueAt);
}
