/*
 * Checks the order of calls that newSignIn.run() records in the fixture's log. A busy side window
 * or an open popup stops it before any call is made. An unregistered session or a busy line hides
 * the side windows and then ends with a message. Otherwise it prepares, waits 3000 ms for the
 * engine and opens the sign-in window.
 */
#include "LogicFixture.h"

namespace {

using NewSignInTest = LogicFixture;

TEST_F(NewSignInTest, NotRegisteredSaysSo) {
  session.registered = false;
  newSignIn.run();
  EXPECT_EQ(log, QStringList({QStringLiteral("view.hideSideWindows"),
                              QStringLiteral("message You are not Registered")}));
}

TEST_F(NewSignInTest, BusySideWindowOrPopupDoesNothing) {
  view.sideBusy = true;
  newSignIn.run();
  // Each blocker is tried on its own: sideBusy is cleared first, so the empty log shows that the
  // popup guard blocks by itself.
  view.sideBusy = false;
  PopupGuard::Scope up(guard);
  newSignIn.run();
  EXPECT_TRUE(log.isEmpty());
}

TEST_F(NewSignInTest, BusyLineRefusesWithCallInProgress) {
  session.lineBusy = true;
  newSignIn.run();
  EXPECT_EQ(log, QStringList({QStringLiteral("view.hideSideWindows"),
                              QStringLiteral("message Call is in progress")}));
}

TEST_F(NewSignInTest, PreparesWaitsThreeSecondsThenRunsTheSignInWindow) {
  newSignIn.run();
  EXPECT_EQ(log, QStringList({QStringLiteral("view.hideSideWindows"),
                              QStringLiteral("session.prepareReSignIn"),
                              QStringLiteral("view.waitForEngine 3000"),
                              QStringLiteral("session.runReSignInWindow")}));
}

TEST_F(NewSignInTest, FailureReportedDuringTheWaitClosesTheWindow) {
  // The hook fires during the wait, so the run only sees the failure after waiting, and it closes
  // the window instead of opening the sign-in window.
  view.duringWait = [this] { session.signInFailed = true; };
  newSignIn.run();
  EXPECT_EQ(log.last(), QStringLiteral("view.closeWindow"));
  EXPECT_FALSE(log.contains(QStringLiteral("session.runReSignInWindow")));
}

}  // namespace
