// SIGTERM, SIGINT and SIGHUP arrive as calls on the event loop's thread.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>
#include <csignal>

#include "platform/TerminationSignals.h"

namespace {

// A fresh TerminationSignals per signal; raise runs the signal handler before returning, so an
// empty list right after shows the callback was deferred to the event loop, which qWaitFor then
// spins.
TEST(TerminationSignals, EachSignalReachesTheHandlerOnTheEventLoop) {
  for (int signalNumber : {SIGTERM, SIGINT, SIGHUP}) {
    QList<int> received;
    TerminationSignals termination([&received](int number) { received.append(number); });
    ASSERT_EQ(::raise(signalNumber), 0);
    EXPECT_TRUE(received.isEmpty()) << "nothing runs inside the handler";
    EXPECT_TRUE(QTest::qWaitFor([&received] { return !received.isEmpty(); }, 5000));
    EXPECT_EQ(received, QList<int>{signalNumber});
  }
}

// The object is destroyed at the end of the inner block, and the SIGHUP handler read afterwards
// must match the one read before it was made.
TEST(TerminationSignals, PreviousHandlingComesBackAfterwards) {
  struct sigaction before {};
  ::sigaction(SIGHUP, nullptr, &before);
  {
    TerminationSignals termination([](int) {});
  }
  struct sigaction after {};
  ::sigaction(SIGHUP, nullptr, &after);
  EXPECT_EQ(after.sa_handler, before.sa_handler);
}

}  // namespace
