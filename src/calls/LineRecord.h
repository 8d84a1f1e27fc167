#pragma once

#include <QString>
#include <array>

// One call line. An idle line has no call ids, no flags but bCanRedial,
// no call type, and the status "Ready To Call...".
struct LineRecord {
  bool bDialing = false;
  bool bIncoming = false;
  bool bRinging = false;
  bool bAnswering = false;
  bool bConnected = false;
  bool bOnHold = false;
  bool bBusy = false;
  bool bTransferring = false;
  bool bInConference = false;
  int nCallId = -1;
  int nTransferCallId = -1;
  QString strDialedNumber;
  QString strCallerNumber;
  QString strStatus = QStringLiteral("Ready To Call...");
  QString strTransferStatus;
  QString strDuration;
  QString strRate;
  int nSeconds = 0;
  int nTimerId = 0;
  char chCallType = 0;  // 'C' placed here, 'I' received here
  bool bCanRedial = false;

  // Back to idle; bCanRedial stays.
  void reset() {
    const bool canRedial = bCanRedial;
    *this = LineRecord{};
    bCanRedial = canRedial;
  }
  // The line carries a call in any of its phases.
  bool hasCall() const {
    return bDialing || bIncoming || bRinging || bAnswering || bConnected || bBusy;
  }
};

inline constexpr int kLineCount = 4;
using LineTable = std::array<LineRecord, kLineCount>;

// The number between the first ":" and the first "@" of a SIP URI; the
// whole rest when there is no "@" after the ":".
inline QString callerNumberFromUri(const QString& uri) {
  const qsizetype colon = uri.indexOf(QLatin1Char(':'));
  const qsizetype start = colon < 0 ? 0 : colon + 1;
  const qsizetype at = uri.indexOf(QLatin1Char('@'));
  if (at < start) return uri.mid(start);
  return uri.mid(start, at - start);
}
