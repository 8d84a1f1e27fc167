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
  // Why the call failed, from the engine, shown when it ends ("Call failed: ...").
  QString strFailure;

  // Back to idle; bCanRedial stays.
  void reset();
  // Back to idle after a call ended; the dialled number stays for redial.
  void clearCall();
  // The line carries a call in any of its phases.
  bool hasCall() const;
  // The engine call `callId` (never a negative id) is this line's own call.
  bool carries(int callId) const;
  // The engine call `callId` (never a negative id) is this line's transfer call.
  bool hasTransferCall(int callId) const;
};

inline constexpr int kLineCount = 4;
using LineTable = std::array<LineRecord, kLineCount>;

// "%.2d:%.2d:%.2d" of the hours, minutes and seconds in `seconds`.
QString durationText(int seconds);
