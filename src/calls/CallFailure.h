#pragma once

#include <QString>

// What the main window says about a call that ended without connecting:
// "Call failed: 488 Not Acceptable Here". The phrase comes from the peer, so
// it is cut to one short line of printable characters. Empty when there is
// nothing to say.
QString callFailureText(int sipStatus, const QString& reasonPhrase);
