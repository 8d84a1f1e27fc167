#include "platform/EventWait.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>
#include <vector>

namespace eventwait {
namespace {

// Waits nest (a sign-in's wait can run inside the main window's), and a wake
// must reach each of them.
std::vector<QEventLoop*> g_waiting;

void sleepUntilWokenOr(const QDeadlineTimer& deadline) {
  QEventLoop loop;
  QTimer timeout;
  timeout.setSingleShot(true);
  QObject::connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
  timeout.start(static_cast<int>(deadline.remainingTime()));
  g_waiting.push_back(&loop);
  loop.exec(QEventLoop::ExcludeUserInputEvents);
  g_waiting.pop_back();
}

}  // namespace

bool waitFor(int timeoutMs, const std::function<bool()>& done) {
  const QDeadlineTimer deadline(timeoutMs);
  while (!(done && done())) {
    if (deadline.hasExpired()) return false;
    sleepUntilWokenOr(deadline);
  }
  return true;
}

void wake() {
  for (QEventLoop* loop : g_waiting) loop->quit();
}

}  // namespace eventwait
