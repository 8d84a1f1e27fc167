/*
 * Builds a failed call's text. The SIP status is included only when it is in 300 to 699, and the
 * phrase only if printable text survives cleaning. For example, 486 with "Busy Here" gives "Call
 * failed: 486 Busy Here".
 */
#include "calls/CallFailure.h"

namespace {

constexpr qsizetype kMaxPhraseLength = 64;

QString printablePhrase(const QString& phrase) {
  QString result;
  // Control characters become spaces, then simplified collapses runs of whitespace.
  for (const QChar c : phrase) result.append(c.isPrint() ? c : QLatin1Char(' '));
  result = result.simplified();
  if (result.size() > kMaxPhraseLength) result = result.left(kMaxPhraseLength).trimmed();
  return result;
}

}  // namespace

QString callFailureText(int sipStatus, const QString& reasonPhrase) {
  const QString phrase = printablePhrase(reasonPhrase);
  QString detail;
  if (sipStatus >= 300 && sipStatus <= 699) detail = QString::number(sipStatus);
  if (!phrase.isEmpty()) detail += (detail.isEmpty() ? QString() : QStringLiteral(" ")) + phrase;
  if (detail.isEmpty()) return {};
  return QStringLiteral("Call failed: ") + detail;
}
