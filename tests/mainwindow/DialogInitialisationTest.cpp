/*
 * Tests the start-up sequence that DialogInitialisation runs against the logic fixture's recording
 * session and view, plus a fake sound card. Each run builds a fresh sequence and hands it the
 * settings object, which the sequence fills with defaults or with the session's stored values.
 * Every call on the fakes lands in the shared log. The tests therefore check the exact order of
 * the steps, what a missing sound card adds at the front, and that the later steps are skipped
 * once the engine cannot be started.
 */
#include "LogicFixture.h"
#include "mainwindow/DialogInitialisation.h"
#include "mainwindow/SoundCardProbe.h"
#include "platform/DataFolder.h"

namespace {

// Lets a test decide whether a sound card is found; it starts out present.
class FakeSoundCard : public SoundCardProbe {
 public:
  bool present() override { return isPresent; }
  bool isPresent = true;
};

class DialogInitialisationTest : public LogicFixture {
 protected:
  bool run() {
    // A new sequence on each call, over the fixture's fakes, so a test may run it more than once
    // without state carried between runs.
    DialogInitialisation steps(view, session, popups, soundCard);
    return steps.run(settings);
  }
  FakeSoundCard soundCard;
  // Starts with values that are not the defaults, so a test can see the sequence overwrite them:
  // calls kept goes from "99" to "10" when nothing is stored.
  MainWindowSettings settings{QStringLiteral("99"), QStringLiteral("/nowhere")};
};

TEST_F(DialogInitialisationTest, RunsItsStepsInOrder) {
  // Without a default account the sign-in form is cleared, which is why "view.clearSignInForm"
  // appears in the expected order below.
  session.defaultAccount = false;
  EXPECT_TRUE(run());
  EXPECT_EQ(log, QStringList({
                     QStringLiteral("view.markInitialised"),
                     QStringLiteral("view.checkOnlyLine 0"),
                     QStringLiteral("view.focusNumberEntry"),
                     QStringLiteral("view.clearControls"),
                     QStringLiteral("view.setAlwaysOnTop 0"),
                     QStringLiteral("view.clearSignInForm"),
                     QStringLiteral("view.addTrayIcon"),
                     QStringLiteral("session.resetCallDisplay"),
                     QStringLiteral("view.resetCallDisplay"),
                     QStringLiteral("session.startEngine"),
                     QStringLiteral("session.queryBalance"),
                     QStringLiteral("view.showHeaderAndFooter Welcome|Footer text"),
                     QStringLiteral("view.setStatusText Ready : alice"),
                     QStringLiteral("session.setRegistered 1"),
                     QStringLiteral("view.showSignInForm 0"),
                 }));
  // Registered at the end even though the fake's resetCallDisplay dropped the flag earlier, so the
  // sequence must set it again itself.
  EXPECT_TRUE(session.registered);
}

TEST_F(DialogInitialisationTest, MissingSoundCardIsReportedAndStartUpGoesOn) {
  soundCard.isPresent = false;
  EXPECT_TRUE(run());
  // A missing card first hides the side windows and then shows its message, before any other step;
  // start-up still reaches the engine.
  EXPECT_EQ(log.first(), QStringLiteral("view.hideSideWindows"));
  EXPECT_EQ(log.at(1), QStringLiteral("message Sound Card Not Detected "));
  EXPECT_TRUE(log.contains(QStringLiteral("session.startEngine")));
}

TEST_F(DialogInitialisationTest, DefaultAccountKeepsTheSignInForm) {
  run();
  EXPECT_FALSE(log.contains(QStringLiteral("view.clearSignInForm")));
}

TEST_F(DialogInitialisationTest, SettingsTakeTheirDefaults) {
  run();
  EXPECT_EQ(settings.callsKept, QStringLiteral("10"));
  EXPECT_EQ(settings.recordingsFolder, datafolder::workingFolder());
  EXPECT_FALSE(log.contains(QStringLiteral("session.keepAutostart")));
}

TEST_F(DialogInitialisationTest, StoredSettingsAreApplied) {
  // Stored values replace both defaults and switch on always-on-top and keeping the autostart
  // entry, neither of which happens with a default-constructed value.
  session.stored = {1, 0, 1, QStringLiteral("25"), QStringLiteral("/home/u/Calls")};
  run();
  EXPECT_EQ(settings.callsKept, QStringLiteral("25"));
  EXPECT_EQ(settings.recordingsFolder, QStringLiteral("/home/u/Calls"));
  EXPECT_TRUE(log.contains(QStringLiteral("view.setAlwaysOnTop 1")));
  EXPECT_TRUE(log.contains(QStringLiteral("session.keepAutostart")));
}

TEST_F(DialogInitialisationTest, FailedEngineStartClosesTheWindowAndStops) {
  // Once the engine fails to start, run returns false, closing the window is the last logged step,
  // and the balance query that follows a good start never happens.
  session.engineFailsForGood = true;
  EXPECT_FALSE(run());
  EXPECT_EQ(log.last(), QStringLiteral("view.closeWindow"));
  EXPECT_FALSE(log.contains(QStringLiteral("session.queryBalance")));
}

}  // namespace
