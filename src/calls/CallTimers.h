#pragma once

#include <QTimer>
#include <functional>
#include <map>
#include <memory>

#include "calls/CallView.h"

// One QTimer per window timer id, for a view that runs the call logic's
// timers: each expiry is handed to `onTimeout` with its id (for example
// CallControl::OnTimer). Starting a running id restarts it. UI thread only.
class CallTimers {
 public:
  explicit CallTimers(std::function<void(int timerId)> onTimeout);

  void start(int timerId, int intervalMs, CallView::TimerMode mode);
  void stop(int timerId);
  bool isRunning(int timerId) const;

 private:
  QTimer& timer(int timerId);

  std::function<void(int)> m_onTimeout;
  std::map<int, std::unique_ptr<QTimer>> m_timers;
};
