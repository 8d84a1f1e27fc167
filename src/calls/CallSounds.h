#pragma once

#include <QChar>
#include <QString>

// The sound files, found with the program's other files (ProgramFiles.h).
namespace callsounds {

QString ringTonePath();
// "Dtmf-0.wav" to "Dtmf-9.wav", "Dtmf-star.wav", "Dtmf-pound.wav"; empty for
// any other key.
QString keyTonePath(QChar key);

}  // namespace callsounds
