#pragma once

#include <QTimer>
#include <functional>

// A save that waits until changes have been quiet for kDelayMs, so a burst
// of changes is written once. UI thread only.
class SaveDelay {
 public:
  static constexpr int kDelayMs = 1000;

  explicit SaveDelay(std::function<void()> save);

  // Something changed: the save runs kDelayMs after the last change.
  void restart() { m_timer.start(); }
  // The save ran some other way: nothing is left to wait for.
  void cancel() { m_timer.stop(); }

 private:
  QTimer m_timer;
};
