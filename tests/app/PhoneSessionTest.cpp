/*
 * Tests PhoneSession over the fake engine: how a saved sign-in or a sign-in hand-off starts the
 * engine, what each registration result does to the account file, the view and the program's end,
 * and how engine events reach the UI thread. Each test adopts a login and then calls startEngine.
 * When a registration result is wanted during that wait, fireDuringWait is set up before
 * startEngine is called.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>

#include "FakeEngineTest.h"
#include "app/PhoneSession.h"
#include "engine/EngineLibrary.h"
#include "platform/DataFolder.h"
#include "platform/EventWait.h"
#include "signin/SavedLogin.h"
#include "support/FakeServices.h"
#include "support/SessionFakes.h"
#include "support/TempDataHome.h"

namespace {

// Header and footer texts are dropped. Status texts, call-record refreshes and window closes are
// kept so that tests can check what the session asked of the window.
class RecordingView : public PhoneSessionView {
 public:
  void setHeaderText(const QString&) override {}
  void setFooterText(const QString&) override {}
  void refreshCallRecords() override { ++callRecordRefreshes; }
  void closeMainWindow() override { ++closes; }
  void setStatusText(const QString& text) override { statusTexts << text; }
  QStringList statusTexts;
  int callRecordRefreshes = 0;
  int closes = 0;
};

class PhoneSessionTest : public FakeEngineTest {
 protected:
  // The account file is written before the adopt, so the tests that read it back after startEngine
  // compare against this same login; no hand-off is given.
  void startFromSavedLogin() {
    savedlogin::write(accountFile(), saved);
    session.adopt({saved, true, std::nullopt});
  }
  // Fires a registration result from the engine thread once the session's
  // wait is running.
  void fireDuringWait(int status, int delayMs = 50) {
    // The timer is armed before startEngine is called and fires after the delay (50 ms by
    // default), so the result arrives while the session is waiting.
    QTimer::singleShot(delayMs, [this, status] { fake.fireRegistration(7, status); });
  }
  static QString accountFile() { return datafolder::filePath(datafolder::kAccountFile); }

  FakeServices fakes;
  ScriptedProvisioning provisioning;
  RecordingView view;
  // Declared after fakes, provisioning and view, so those members are already constructed when the
  // session takes references to them.
  PhoneSession session{engine, fakes.services, provisioning, view};
  const SavedLogin saved{1, QStringLiteral("res"), QStringLiteral("bob"), QStringLiteral("pw")};
};

TEST_F(PhoneSessionTest, SavedSignInConfirmedByA200KeepsTheAccountFile) {
  startFromSavedLogin();
  fireDuringWait(200);
  EXPECT_TRUE(session.startEngine());
  EXPECT_EQ(savedlogin::read(accountFile()), saved);
  EXPECT_EQ(view.closes, 0);
  EXPECT_EQ(view.callRecordRefreshes, 1);
}

TEST_F(PhoneSessionTest, SavedSignInWithoutAnswerClearsOnlyTheFlag) {
  startFromSavedLogin();
  // No result is fired, so the wait ends unanswered: only savePassword is cleared in the file, and
  // no message is shown.
  EXPECT_FALSE(session.startEngine());
  SavedLogin expected = saved;
  expected.savePassword = 0;
  EXPECT_EQ(savedlogin::read(accountFile()), expected);
  EXPECT_TRUE(fakes.messages.shown.isEmpty());
}

TEST_F(PhoneSessionTest, SavedSignInRefusedEndsTheProgramWithTheMessage) {
  startFromSavedLogin();
  // With the main window marked initialised, the 403 shows the message, closes the window once and
  // asks the program to end.
  session.registrationState().mainWindowInitialised = true;
  fireDuringWait(403);
  EXPECT_FALSE(session.startEngine());
  EXPECT_EQ(fakes.messages.shown,
            QStringList{QStringLiteral("Wrong Username/Password \nPlease contact support team")});
  EXPECT_EQ(view.closes, 1);
  EXPECT_TRUE(session.endRequested());
  EXPECT_EQ(savedlogin::read(accountFile()).savePassword, 0);
  // The refusal clears the flag but keeps the stored password.
  EXPECT_EQ(savedlogin::read(accountFile()).password, QStringLiteral("pw"));
}

TEST_F(PhoneSessionTest, SignInHandOffStartsWithoutWaiting) {
  SignInHandoff handoff;
  handoff.login = {0, QString(), QStringLiteral("carol"), QStringLiteral("x")};
  handoff.provisioningReply = provisioningReply();
  handoff.accountId = 9;
  session.registrationState().signInProvisioned = true;
  // No registration result is fired, yet startEngine succeeds, taking the account id and user name
  // from the hand-off.
  session.adopt({SavedLogin{}, false, handoff});
  EXPECT_TRUE(session.startEngine());
  EXPECT_EQ(session.data().accountId, 9);
  EXPECT_EQ(session.data().readyUserName, QStringLiteral("carol"));
}

// Results arrive on the engine thread and are applied on this one, in order
// and not before the UI thread runs them.
TEST_F(PhoneSessionTest, EngineEventsReachTheUiThreadInOrder) {
  session.StartEngine();
  ASSERT_TRUE(fake.fireIncoming(41, "sip:5551234@sip.example"));
  ASSERT_TRUE(fake.fireIncoming(42, "sip:777@sip.example"));
  // Both events are only queued at this point, so nothing is applied until processEvents runs; the
  // later event (call 42) is the one that stays.
  EXPECT_TRUE(session.lastIncomingUri().isEmpty());
  QCoreApplication::processEvents();
  EXPECT_EQ(session.lastIncomingUri(), QStringLiteral("sip:777@sip.example"));
}

// A refresh that times out mid-session: the window says so and stays open;
// the next 200 brings "Ready : " back.
TEST_F(PhoneSessionTest, ARefreshTimeOutShowsOfflineUntilTheNext200) {
  startFromSavedLogin();
  session.registrationState().mainWindowInitialised = true;
  fireDuringWait(200);
  ASSERT_TRUE(session.startEngine());
  QCoreApplication::processEvents();
  // A 408 after a successful start only changes the status text, with no message, close or end.
  ASSERT_TRUE(fake.fireRegistration(7, 408));
  QCoreApplication::processEvents();
  EXPECT_EQ(view.statusTexts, QStringList{QStringLiteral("Offline, reconnecting...")});
  EXPECT_EQ(view.closes, 0);
  EXPECT_FALSE(session.endRequested());
  EXPECT_TRUE(fakes.messages.shown.isEmpty());
  ASSERT_TRUE(fake.fireRegistration(7, 200));
  QCoreApplication::processEvents();
  EXPECT_EQ(view.statusTexts.last(), QStringLiteral("Ready : bob"));
}

// The first registration of a sign-in that times out still ends the program.
TEST_F(PhoneSessionTest, AFirstRegistrationTimeOutStillEndsTheProgram) {
  startFromSavedLogin();
  session.registrationState().mainWindowInitialised = true;
  fireDuringWait(408);
  // The same 408 during the first wait ends the program with a message and sets no status text.
  EXPECT_FALSE(session.startEngine());
  EXPECT_EQ(fakes.messages.shown,
            QStringList{QStringLiteral("Request Timedout \nPlease contact support team")});
  EXPECT_EQ(view.closes, 1);
  EXPECT_TRUE(view.statusTexts.isEmpty());
}

}  // namespace
