/*
 * Checks CallTimers, which calls a handler with a timer's id each time that timer fires. The
 * fixture's handler records every id in fired, and each test runs the Qt event loop through
 * QTest::qWaitFor until enough ids arrive. A single-shot timer stops after firing once, a
 * repeating one runs until it is stopped, and a handler may stop its own timer.
 */
#include <gtest/gtest.h>

#include <QTest>
#include <algorithm>
#include <vector>

#include "calls/CallTimers.h"

namespace {

// This is the upper bound on each wait. Every timer here starts with an interval of 1, so hitting
// this bound means no firing was delivered.
constexpr int kWaitMs = 5000;

class CallTimersTest : public ::testing::Test {
 protected:
  int count(int timerId) const {
    return static_cast<int>(std::count(fired.begin(), fired.end(), timerId));
  }

  std::vector<int> fired;
  // fired is declared before timers, so it is constructed first and exists before the handler can
  // push into it.
  CallTimers timers{[this](int timerId) { fired.push_back(timerId); }};
};

TEST_F(CallTimersTest, SingleShotFiresOnceWithItsId) {
  timers.start(kDisconnectPauseTimerId, 1, CallView::TimerMode::SingleShot);
  ASSERT_TRUE(QTest::qWaitFor([this] { return !fired.empty(); }, kWaitMs));
  EXPECT_FALSE(timers.isRunning(kDisconnectPauseTimerId));
  EXPECT_EQ(fired, std::vector<int>{kDisconnectPauseTimerId});
}

TEST_F(CallTimersTest, RepeatingTimerRunsUntilStopped) {
  timers.start(kCallTimerIdBase + 2, 1, CallView::TimerMode::Repeating);
  ASSERT_TRUE(QTest::qWaitFor([this] { return fired.size() >= 3; }, kWaitMs));
  EXPECT_TRUE(timers.isRunning(kCallTimerIdBase + 2));
  timers.stop(kCallTimerIdBase + 2);
  EXPECT_FALSE(timers.isRunning(kCallTimerIdBase + 2));
  // The stopped timer is the only one started, so every recorded id must be its own.
  EXPECT_EQ(count(kCallTimerIdBase + 2), static_cast<int>(fired.size()));
}

TEST_F(CallTimersTest, HandlerMayStopItsOwnTimer) {
  CallTimers selfStopping{[&](int timerId) {
    fired.push_back(timerId);
    // This stops the timer that is firing, from inside its own handler.
    selfStopping.stop(timerId);
  }};
  selfStopping.start(kRingTimerId, 1, CallView::TimerMode::Repeating);
  ASSERT_TRUE(QTest::qWaitFor([this] { return !fired.empty(); }, kWaitMs));
  EXPECT_FALSE(selfStopping.isRunning(kRingTimerId));
}

TEST_F(CallTimersTest, StoppingAnUnknownTimerIsHarmless) {
  timers.stop(kRingTimerId);
  EXPECT_FALSE(timers.isRunning(kRingTimerId));
}

}  // namespace
