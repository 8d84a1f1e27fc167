#include "calls/CallTimers.h"

CallTimers::CallTimers(std::function<void(int timerId)> onTimeout)
    : m_onTimeout(std::move(onTimeout)) {}

void CallTimers::start(int timerId, int intervalMs, CallView::TimerMode mode) {
  QTimer& running = timer(timerId);
  running.setSingleShot(mode == CallView::TimerMode::SingleShot);
  running.start(intervalMs);
}

void CallTimers::stop(int timerId) {
  if (const auto found = m_timers.find(timerId); found != m_timers.end()) found->second->stop();
}

bool CallTimers::isRunning(int timerId) const {
  const auto found = m_timers.find(timerId);
  return found != m_timers.end() && found->second->isActive();
}

// Timers live as long as this object: one that fires may be stopped or
// restarted by its own handler.
QTimer& CallTimers::timer(int timerId) {
  std::unique_ptr<QTimer>& slot = m_timers[timerId];
  if (!slot) {
    slot = std::make_unique<QTimer>();
    QObject::connect(slot.get(), &QTimer::timeout, slot.get(),
                     [this, timerId] { m_onTimeout(timerId); });
  }
  return *slot;
}
