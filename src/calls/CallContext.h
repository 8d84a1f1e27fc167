#pragma once

#include <QString>
#include <array>

#include "calls/LineRecord.h"

// Line buttons of the window: four lines and two hidden buttons with no
// line behind them.
inline constexpr int kLineButtonCount = 6;
using LineButtonChecks = std::array<bool, kLineButtonCount>;

// The lines, the selected line and the window-level call flags that the
// call state machine, the line selection, dialling and the in-call features
// act on together. UI thread only.
struct CallContext {
  LineTable lines;
  int nCurrentLine = 0;
  LineButtonChecks lineButtonChecks{true, false, false, false, false, false};

  bool bRegistered = false;
  bool bAutoAnswer = false;
  bool bDoNotDisturb = false;
  // Mirrors the transfer button's check: the in-call features set both.
  bool bTransferMode = false;
  // Mirrors the conference button's check while a conference runs.
  bool bConference = false;
  bool bRecording = false;
  // A call was connected since the balance was last refreshed.
  bool bBalanceDue = false;
  // Set by hang-up until the next dial, so Enter does not hang up twice.
  bool bHangingUp = false;

  // The second status label shows why the last call failed.
  bool bFailureShown = false;
  QString strNumber;  // the number label's text
  QString strConferenceLabel;

  LineRecord& currentLine();
  const LineRecord& currentLine() const;
  // Index of the first line carrying `callId`, or -1.
  int lineOfCall(int callId) const;
  bool anyLine(bool (*test)(const LineRecord&)) const;
  int conferenceMemberCount() const;
};
