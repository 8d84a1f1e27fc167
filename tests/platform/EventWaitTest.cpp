#include <gtest/gtest.h>

#include <QTimer>

#include "platform/EventWait.h"

namespace {

// A wait ends on the wake that follows the change it waits for, also when it
// runs inside another wait.
TEST(EventWait, AWakeEndsEveryWaitWhoseConditionHolds) {
  bool outerDone = false;
  bool innerDone = false;
  bool innerResult = false;
  QTimer::singleShot(0, [&] {
    QTimer::singleShot(0, [&] {
      innerDone = outerDone = true;
      eventwait::wake();
    });
    innerResult = eventwait::waitFor(60000, [&] { return innerDone; });
  });
  EXPECT_TRUE(eventwait::waitFor(60000, [&] { return outerDone; }));
  EXPECT_TRUE(innerResult);
}

TEST(EventWait, AConditionThatNeverHoldsEndsWithTheTimeOut) {
  int wakes = 0;
  QTimer::singleShot(0, [&] {
    ++wakes;
    eventwait::wake();  // a wake for something else
  });
  EXPECT_FALSE(eventwait::waitFor(50, [] { return false; }));
  EXPECT_EQ(wakes, 1);
}

TEST(EventWait, AConditionThatHoldsAlreadyReturnsAtOnce) {
  EXPECT_TRUE(eventwait::waitFor(0, [] { return true; }));
}

}  // namespace
