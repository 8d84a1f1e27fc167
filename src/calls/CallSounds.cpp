/*
 * Resolves the ring tone and each keypad key's tone to a sound file among the program's files. Any
 * key other than 0 to 9, * or # gets an empty path.
 */
#include "calls/CallSounds.h"

#include "platform/ProgramFiles.h"

namespace callsounds {

QString ringTonePath() { return programfiles::path(QStringLiteral("Ring.wav")); }

QString keyTonePath(QChar key) {
  QString name;
  if (key >= QLatin1Char('0') && key <= QLatin1Char('9'))
    name = key;
  else if (key == QLatin1Char('*'))
    name = QStringLiteral("star");
  else if (key == QLatin1Char('#'))
    name = QStringLiteral("pound");
  else
    return {};
  // For example '#' becomes "Dtmf-pound.wav" before programfiles::path resolves it.
  return programfiles::path(QStringLiteral("Dtmf-%1.wav").arg(name));
}

}  // namespace callsounds
