#include "platform/EventWait.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QThread>
#include <algorithm>

namespace eventwait {

bool waitFor(int timeoutMs, const std::function<bool()>& done) {
  constexpr int kSliceMs = 10;
  const QDeadlineTimer deadline(timeoutMs);
  while (!deadline.hasExpired()) {
    if (done && done()) {
      // The flag is set on the engine thread before its unit is queued:
      // deliver that unit too, so its effects are in place on return.
      QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
      return true;
    }
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, kSliceMs);
    // processEvents returns at once when nothing is queued.
    QThread::msleep(static_cast<unsigned long>(std::min<qint64>(kSliceMs, deadline.remainingTime())));
  }
  return done && done();
}

}  // namespace eventwait
