/*
 * Tests MainCommands, the actions behind the main window's menu and buttons, over LogicFixture.
 * Each test calls a command and reads the shared log or the fake shell's list of opened addresses.
 * Some commands do nothing while a popup guard scope is held or a side window is busy.
 * Registered-only commands report that instead of acting. Refusals first hide the side windows and
 * then show their message. Addresses from the session are opened only when they are a web page or
 * a plain mail address.
 */
#include "LogicFixture.h"

namespace {

using MainCommandsTest = LogicFixture;

TEST_F(MainCommandsTest, HelpShowsTheAboutBoxUnderTheGuard) {
  commands.help();
  EXPECT_EQ(log, QStringList({QStringLiteral("view.showAboutBox")}));
  // The scope holds the guard until the end of the test, so this second help is dropped and the
  // log keeps only the first About box.
  PopupGuard::Scope up(guard);
  commands.help();
  EXPECT_EQ(log.size(), 1);
}

TEST_F(MainCommandsTest, AboutMenuDuringACallSaysSo) {
  session.lineHasCall = true;
  commands.aboutMenu();
  // The message has no unguarded mark, so it was shown under the guard, after the side windows
  // were hidden.
  EXPECT_EQ(log, QStringList({QStringLiteral("view.hideSideWindows"),
                              QStringLiteral("message Call is in progress")}));
}

TEST_F(MainCommandsTest, AboutMenuIsIgnoredWhileASideWindowIsBusyOrAPopupIsUp) {
  view.sideBusy = true;
  commands.aboutMenu();
  view.sideBusy = false;
  {
    PopupGuard::Scope up(guard);
    // The scope ends at the closing brace, so the last call below runs unguarded and shows the
    // box.
    commands.aboutMenu();
  }
  EXPECT_TRUE(log.isEmpty());
  commands.aboutMenu();
  EXPECT_EQ(log, QStringList({QStringLiteral("view.showAboutBox")}));
}

TEST_F(MainCommandsTest, ExitIsIgnoredWhileRegisteredAndASideWindowIsBusy) {
  view.sideBusy = true;
  // Registered with a busy side window, exit does nothing; once unregistered it goes through to
  // closing the window, even with the side window still busy.
  commands.exitMenu();
  EXPECT_TRUE(log.isEmpty());
  session.registered = false;
  commands.exitMenu();
  EXPECT_TRUE(log.contains(QStringLiteral("view.closeWindow")));
}

TEST_F(MainCommandsTest, MyAccountOpensTheAccountPageOnlyWhenRegistered) {
  commands.myAccount();
  // Opening goes through the shell fake, which records the address rather than logging it.
  EXPECT_EQ(fakes.shell.opened, QStringList({QStringLiteral("http://127.0.0.1/account")}));
  session.registered = false;
  commands.myAccount();
  EXPECT_EQ(log.last(), QStringLiteral("message You are not Registered"));
  EXPECT_EQ(fakes.shell.opened.size(), 1);
}

TEST_F(MainCommandsTest, FeedbackOpensAMailWithItsSubject) {
  commands.feedback();
  // The feedback address becomes a mailto link with a fixed subject whose spaces are encoded as
  // %20. Nothing is logged, so no side windows are hidden and no message is shown.
  EXPECT_EQ(fakes.shell.opened,
            QStringList(
                {QStringLiteral("mailto:support@example.org?subject=PC%20Kestrovia%20Feedback")}));
  EXPECT_TRUE(log.isEmpty());
}

// The addresses come from the operator's reply: anything but a web page or a
// plain e-mail address is refused, and the desktop is not asked.
TEST_F(MainCommandsTest, ServerAddressesThatAreNoWebPageOrMailAreRefused) {
  session.myAccount = QStringLiteral("file:///home/u/.ssh/id_rsa");
  commands.myAccount();
  // This address has an @ but carries a query part, so it is refused as not a plain mail address.
  session.feedback = QStringLiteral("a@b.example?attach=/home/u/.ssh/id_rsa&x=");
  commands.feedback();
  EXPECT_TRUE(fakes.shell.opened.isEmpty());
  // Each refusal hides the side windows and then shows its own text, and the shell is never asked.
  EXPECT_EQ(log, QStringList({QStringLiteral("view.hideSideWindows"),
                              QStringLiteral("message ") + kNotAWebPageText,
                              QStringLiteral("view.hideSideWindows"),
                              QStringLiteral("message ") + kNotAnEmailAddressText}));
}

TEST_F(MainCommandsTest, FeedbackWithoutAMailProgramSaysSo) {
  fakes.shell.succeeds = false;
  commands.feedback();
  // When the shell reports failure, a message is shown after the attempt.
  EXPECT_EQ(log.last(), QStringLiteral("message Outlook is not configured on your system"));
}

TEST_F(MainCommandsTest, SettingsMenuOnlyWithoutACall) {
  commands.settings();
  session.lineHasCall = true;
  // With a call on the current line the settings menu is silently skipped: no message is logged.
  commands.settings();
  EXPECT_EQ(log, QStringList({QStringLiteral("view.popUpSettingsMenu")}));
}

TEST_F(MainCommandsTest, GamesAndMinimise) {
  commands.games();
  commands.minimise();
  // Games only returns the focus to the number entry.
  EXPECT_EQ(
      log, QStringList({QStringLiteral("view.focusNumberEntry"), QStringLiteral("view.minimise")}));
}

}  // namespace
