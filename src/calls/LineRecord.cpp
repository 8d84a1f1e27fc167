#include "calls/LineRecord.h"

void LineRecord::reset() {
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

bool LineRecord::carries(int callId) const { return callId >= 0 && nCallId == callId; }

bool LineRecord::hasTransferCall(int callId) const {
  return callId >= 0 && nTransferCallId == callId;
}

QString callerNumberFromUri(const QString& uri) {
  const qsizetype colon = uri.indexOf(QLatin1Char(':'));
  const qsizetype start = colon < 0 ? 0 : colon + 1;
  const qsizetype at = uri.indexOf(QLatin1Char('@'), start);
  if (at < 0) return uri.mid(start);
  return uri.mid(start, at - start);
}

QString durationText(int seconds) {
  const int hours = seconds / 3600;
  const int minutes = seconds % 3600 / 60;
  return QString::asprintf("%.2d:%.2d:%.2d", hours, minutes, seconds % 60);
}
