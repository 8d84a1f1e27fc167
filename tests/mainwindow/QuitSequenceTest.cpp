/*
 * Checks the quit flow through the log it records. A call on the line ends the flow with a request
 * to disconnect. Otherwise the user is asked to confirm, and a confirmed quit shuts the engine
 * down only while registered, then saves, removes the tray icon and closes. A held PopupGuard
 * scope stops everything. The file also checks that guard scopes nest and that Popups never stacks
 * a second message box.
 */
#include "LogicFixture.h"

namespace {

const QString kAsk =
    QStringLiteral("ask Are you sure you want to close Application [Confirm to Quit]");

using QuitSequenceTest = LogicFixture;

TEST_F(QuitSequenceTest, DuringACallOnlyAsksToDisconnect) {
  session.lineHasCall = true;
  quit.run();
  EXPECT_EQ(log, QStringList({QStringLiteral("view.hideSideWindows"),
                              QStringLiteral("message Please disconnect call first")}));
}

TEST_F(QuitSequenceTest, ConfirmedWhileRegisteredShutsDownSavesAndCloses) {
  quit.run();
  EXPECT_EQ(
      log,
      QStringList({QStringLiteral("view.hideSideWindows"), kAsk,
                   QStringLiteral("session.shutdownEngine"), QStringLiteral("session.saveOnQuit"),
                   QStringLiteral("view.removeTrayIcon"), QStringLiteral("view.closeWindow")}));
}

TEST_F(QuitSequenceTest, ConfirmedWhileNotRegisteredLeavesTheEngineAlone) {
  session.registered = false;
  session.lineHasCall = true;  // no call counts without a registration
  quit.run();
  EXPECT_FALSE(log.contains(QStringLiteral("session.shutdownEngine")));
  EXPECT_TRUE(log.contains(QStringLiteral("view.closeWindow")));
}

TEST_F(QuitSequenceTest, CancelledChangesNothing) {
  // A single Cancel reply to the question, so the log stops right after it.
  messages.answers = {MessageBoxService::Answer::Cancel};
  quit.run();
  EXPECT_EQ(log, QStringList({QStringLiteral("view.hideSideWindows"), kAsk}));
}

TEST_F(QuitSequenceTest, DoesNothingWhileAnotherPopupIsUp) {
  // Both branches, with and without a call, are tried while a scope is held, and each scope ends
  // with its pass.
  for (const bool call : {false, true}) {
    session.lineHasCall = call;
    PopupGuard::Scope up(guard);
    quit.run();
  }
  EXPECT_TRUE(log.isEmpty());
}

TEST_F(QuitSequenceTest, ConfirmAndCloseRunsTheClosingRoutineOnly) {
  // The session is registered by default, yet confirmAndClose neither checks for a call nor shuts
  // the engine down.
  quit.confirmAndClose();
  EXPECT_EQ(
      log, QStringList({QStringLiteral("view.hideSideWindows"), kAsk,
                        QStringLiteral("session.saveOnQuit"), QStringLiteral("view.removeTrayIcon"),
                        QStringLiteral("view.closeWindow")}));
}

TEST(PopupGuard, ScopesNestAndRelease) {
  PopupGuard guard;
  {
    // The guard stays set until the outermost scope ends, so scopes nest rather than toggle.
    PopupGuard::Scope outer(guard);
    {
      PopupGuard::Scope inner(guard);
      EXPECT_TRUE(guard.isSet());
    }
    EXPECT_TRUE(guard.isSet());
  }
  EXPECT_FALSE(guard.isSet());
  EXPECT_EQ(&PopupGuard::process(), &PopupGuard::process());
}

}  // namespace

// A box whose modal loop delivers more events that each want a message, as
// call events do while the network is down.
class EventsWhileShown : public MessageBoxService {
 public:
  // Each message sent from inside show arrives while the first box is still open, so Popups must
  // drop it rather than open another box.
  void show(const QString& text, const QString&) override {
    shown.append(text);
    for (int event = 0; event < 3; ++event)
      popups->message(QStringLiteral("Internet is not available!"));
  }
  Answer askOkCancel(const QString&, const QString&) override { return Answer::Ok; }
  Popups* popups = nullptr;
  QStringList shown;
};

TEST(Popups, AMessageWhileOneIsOpenIsNotStacked) {
  QStringList log;
  RecordingView view{log};
  PopupGuard guard;
  EventsWhileShown messages;
  Popups popups(view, messages, guard);
  messages.popups = &popups;
  popups.message(QStringLiteral("Internet is not available!"));
  EXPECT_EQ(messages.shown, QStringList{QStringLiteral("Internet is not available!")});
  // The guard is released once the box closes, which lets the next message through.
  EXPECT_FALSE(guard.isSet());
  popups.message(QStringLiteral("You are not Registered"));
  EXPECT_EQ(messages.shown.size(), 2);
}
