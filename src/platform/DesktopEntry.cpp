/*
 * Escapes text for desktop entry values. execValue quotes each argument where needed, joins them
 * with spaces and doubles "%". It then applies the string escaping, which refuses any control
 * character.
 */
#include "platform/DesktopEntry.h"

namespace {

bool hasControlCharacter(const QString& text) {
  for (const QChar c : text)
    if (c.category() == QChar::Other_Control) return true;
  return false;
}

bool needsQuotes(const QString& argument) {
  // An empty argument is quoted too, so that it stays a separate argument.
  static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
  if (argument.isEmpty()) return true;
  for (const QChar c : argument)
    if (reserved.contains(c)) return true;
  return false;
}

}  // namespace

std::optional<QString> DesktopEntry::stringValue(const QString& text) {
  if (hasControlCharacter(text)) return std::nullopt;
  QString value = text;
  value.replace(u'\\', QStringLiteral("\\\\"));
  // Backslashes are doubled first, so the backslash added here is not doubled again; only the
  // first space is escaped.
  if (value.startsWith(u' ')) value.replace(0, 1, QStringLiteral("\\s"));
  return value;
}

QString DesktopEntry::quotedArgument(const QString& argument) {
  if (!needsQuotes(argument)) return argument;
  QString quoted;
  for (const QChar c : argument) {
    // Inside double quotes only these four characters keep a special meaning, so only they get a
    // backslash.
    if (c == u'"' || c == u'`' || c == u'$' || c == u'\\') quoted += u'\\';
    quoted += c;
  }
  return u'"' + quoted + u'"';
}

std::optional<QString> DesktopEntry::execValue(const QStringList& arguments) {
  QStringList quoted;
  for (const QString& argument : arguments) quoted.append(quotedArgument(argument));
  return stringValue(quoted.join(u' ').replace(u'%', QStringLiteral("%%")));
}
