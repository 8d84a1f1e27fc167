/*
 * Returns a line to idle while keeping what redial needs, tells which engine calls a line holds,
 * and formats call time.
 */
#include "calls/LineRecord.h"

void LineRecord::reset() {
  // reset keeps only bCanRedial, and clearCall keeps the dialled number on top of that.
  const bool canRedial = bCanRedial;
  *this = LineRecord{};
  bCanRedial = canRedial;
}

void LineRecord::clearCall() {
  const QString dialedNumber = strDialedNumber;
  reset();
  strDialedNumber = dialedNumber;
}

bool LineRecord::hasCall() const {
  return bDialing || bIncoming || bRinging || bAnswering || bConnected || bBusy;
}

// The check for a non-negative id stops an idle line's -1 from matching a missing call id of -1.
bool LineRecord::carries(int callId) const { return callId >= 0 && nCallId == callId; }

bool LineRecord::hasTransferCall(int callId) const {
  return callId >= 0 && nTransferCallId == callId;
}

QString durationText(int seconds) {
  const int hours = seconds / 3600;
  const int minutes = seconds % 3600 / 60;
  // For example 3725 seconds gives "01:02:05". At 100 hours or more the hour field simply widens.
  return QString::asprintf("%.2d:%.2d:%.2d", hours, minutes, seconds % 60);
}
