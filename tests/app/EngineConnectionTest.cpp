/*
 * Runs EngineConnection against the fake engine library and checks how a saved sign-in, a hand-off
 * from the sign-in window and an account switch end for each registration status the fake fires.
 * Each test queues the status on a timer before it calls startEngine() or switchAccount(), because
 * both block while they wait for it. Afterwards the test reads the account file back from disk,
 * the messages shown through FakeServices, and what RecordingView counted. AccountSwitchTest
 * starts from a session registered on account 7, clears the fake's call record and has the fake
 * hand out account 12, so only the calls made by the switch are inspected.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>

#include "FakeEngineTest.h"
#include "account/SavedLogin.h"
#include "app/EngineConnection.h"
#include "engine/EngineLibrary.h"
#include "platform/DataFolder.h"
#include "platform/EventWait.h"
#include "support/FakeServices.h"
#include "support/SessionFakes.h"
#include "support/TempDataHome.h"

namespace {

// Counts main-window closes and call-record refreshes, and keeps each status line in the order
// shown. The text "(online)" stands for a call to showOnline().
class RecordingView : public EngineConnectionView {
 public:
  void setHeaderText(const QString&) override {}
  void setFooterText(const QString&) override {}
  void refreshCallRecords() override { ++callRecordRefreshes; }
  void closeMainWindow() override { ++closes; }
  void showOffline(const QString& text) override { statusTexts << text; }
  void showOnline() override { statusTexts << QStringLiteral("(online)"); }
  QStringList statusTexts;
  int callRecordRefreshes = 0;
  int closes = 0;
};

class EngineConnectionTest : public FakeEngineTest {
 protected:
  void startFromSavedLogin() {
    // The file is written before adopt() so each test can compare what startEngine() leaves on
    // disk with this login.
    savedlogin::write(accountFile(), saved);
    session.adopt({saved, true, std::nullopt});
  }
  // Fires a registration result from the engine thread once the session's
  // wait is running.
  void fireDuringWait(int status, int delayMs = 50) {
    // The timer starts now and fires inside startEngine()'s wait, so it has to be set before that
    // call. Several calls made back to back each count their delay from the same moment.
    QTimer::singleShot(delayMs, [this, status] { fake.fireRegistration(7, status); });
  }
  static QString accountFile() { return datafolder::filePath(datafolder::kAccountFile); }

  FakeServices fakes;
  ScriptedProvisioning provisioning;
  RecordingView view;
  EngineConnection session{engine, fakes.services, provisioning, view};
  const SavedLogin saved{1, QStringLiteral("res"), QStringLiteral("bob"), QStringLiteral("pw")};
};

TEST_F(EngineConnectionTest, SavedSignInConfirmedByA200KeepsTheAccountFile) {
  startFromSavedLogin();
  fireDuringWait(200);
  // With a 200 the file stays exactly as written, no window is closed, and the call records are
  // refreshed once.
  EXPECT_TRUE(session.startEngine());
  EXPECT_EQ(savedlogin::read(accountFile()), saved);
  EXPECT_EQ(view.closes, 0);
  EXPECT_EQ(view.callRecordRefreshes, 1);
}

TEST_F(EngineConnectionTest, SavedSignInWithoutAnswerClearsOnlyTheFlag) {
  startFromSavedLogin();
  // No status is fired, so the wait ends without an answer. The file keeps the login with only
  // savePassword cleared, as the expected value built below shows.
  EXPECT_FALSE(session.startEngine());
  SavedLogin expected = saved;
  expected.savePassword = 0;
  EXPECT_EQ(savedlogin::read(accountFile()), expected);
  EXPECT_EQ(
      fakes.messages.shown,
      QStringList{QStringLiteral("The server did not answer in time\nPlease sign in again.")});
}

// 401 and 404 end no program by themselves: the wait ends, the user reads
// why, and the next start shows the sign-in window.
TEST_F(EngineConnectionTest, SavedSignInRefusedWithoutEndingSaysWhyBeforeTheProgramEnds) {
  // One round each for 401 and 404. A fresh FakeServices in each round keeps each round's messages
  // apart, while the view is shared by both rounds.
  for (auto [status, why] :
       {std::pair{401, "Wrong Username/Password"}, std::pair{404, "User Not Found"}}) {
    FakeServices messages;
    EngineConnection refused{engine, messages.services, provisioning, view};
    savedlogin::write(accountFile(), saved);
    refused.adopt({saved, true, std::nullopt});
    // Even with the main window marked as up, these two statuses give their reason followed by
    // "Please sign in again." and clear the saved flag.
    refused.registrationState().mainWindowInitialised = true;
    fireDuringWait(status);
    EXPECT_FALSE(refused.startEngine());
    EXPECT_EQ(messages.messages.shown,
              QStringList{QString::fromUtf8(why) + QStringLiteral("\nPlease sign in again.")});
    EXPECT_EQ(savedlogin::read(accountFile()).savePassword, 0);
  }
}

TEST_F(EngineConnectionTest, SavedSignInRefusedEndsTheProgramWithTheMessage) {
  startFromSavedLogin();
  session.registrationState().mainWindowInitialised = true;
  // A 403 with the window up brings the message ending in the support line, closes the window once
  // and requests the end of the program.
  fireDuringWait(403);
  EXPECT_FALSE(session.startEngine());
  EXPECT_EQ(fakes.messages.shown,
            QStringList{QStringLiteral("Wrong Username/Password \nPlease contact support team")});
  EXPECT_EQ(view.closes, 1);
  EXPECT_TRUE(session.endRequested());
  EXPECT_EQ(savedlogin::read(accountFile()).savePassword, 0);
  // Only the flag is cleared: the stored password "pw" is still in the file.
  EXPECT_EQ(savedlogin::read(accountFile()).password, QStringLiteral("pw"));
}

TEST_F(EngineConnectionTest, SignInHandOffStartsWithoutWaiting) {
  SessionData handoff;
  handoff.login = {0, QString(), QStringLiteral("carol"), QStringLiteral("x")};
  handoff.provisioningReply = provisioningReply();
  handoff.accountId = 9;
  // With the sign-in already provisioned and a SessionData hand-off adopted, startEngine()
  // succeeds with no registration fired. The session takes account 9 and the user name carol from
  // the hand-off.
  session.registrationState().signInProvisioned = true;
  session.adopt({SavedLogin{}, false, handoff});
  EXPECT_TRUE(session.startEngine());
  EXPECT_EQ(session.data().accountId, 9);
  EXPECT_EQ(session.data().readyUserName, QStringLiteral("carol"));
}

// Results arrive on the engine thread and are applied on this one, in order
// and not before the UI thread runs them.
TEST_F(EngineConnectionTest, EngineEventsReachTheUiThreadInOrder) {
  session.StartEngine();
  // Both calls come in on the engine thread. The URI stays empty until processEvents() runs the
  // queued events, and the second URI is the one left, so the events were applied in the order
  // they were fired.
  ASSERT_TRUE(fake.fireIncoming(41, "sip:5551234@sip.example"));
  ASSERT_TRUE(fake.fireIncoming(42, "sip:777@sip.example"));
  EXPECT_TRUE(session.lastIncomingUri().isEmpty());
  QCoreApplication::processEvents();
  EXPECT_EQ(session.lastIncomingUri(), QStringLiteral("sip:777@sip.example"));
}

// A refresh that times out mid-session: the window says so and stays open;
// the next 200 puts the status line back.
TEST_F(EngineConnectionTest, ARefreshTimeOutShowsOfflineUntilTheNext200) {
  startFromSavedLogin();
  session.registrationState().mainWindowInitialised = true;
  fireDuringWait(200);
  ASSERT_TRUE(session.startEngine());
  QCoreApplication::processEvents();
  // A 408 after a confirmed start only shows the offline line: no close, no end request and no
  // message.
  ASSERT_TRUE(fake.fireRegistration(7, 408));
  QCoreApplication::processEvents();
  EXPECT_EQ(view.statusTexts, QStringList{QStringLiteral("Offline, reconnecting...")});
  EXPECT_EQ(view.closes, 0);
  EXPECT_FALSE(session.endRequested());
  EXPECT_TRUE(fakes.messages.shown.isEmpty());
  // The next 200 adds "(online)" after the offline line.
  ASSERT_TRUE(fake.fireRegistration(7, 200));
  QCoreApplication::processEvents();
  EXPECT_EQ(view.statusTexts.last(), QStringLiteral("(online)"));
}

// The first registration of a sign-in that times out still ends the program.
TEST_F(EngineConnectionTest, AFirstRegistrationTimeOutStillEndsTheProgram) {
  startFromSavedLogin();
  session.registrationState().mainWindowInitialised = true;
  // The same 408 during the first registration ends the program instead. No offline status line is
  // shown, only the message.
  fireDuringWait(408);
  EXPECT_FALSE(session.startEngine());
  EXPECT_EQ(fakes.messages.shown,
            QStringList{QStringLiteral("Request Timedout \nPlease contact support team")});
  EXPECT_EQ(view.closes, 1);
  EXPECT_TRUE(view.statusTexts.isEmpty());
}

// The engine's reason for a failed secure connection reaches the message.
TEST_F(EngineConnectionTest, AnUntrustedCertificateIsNamedInTheMessage) {
  startFromSavedLogin();
  session.registrationState().mainWindowInitialised = true;
  QTimer::singleShot(50, [this] {
    // The reason is fired before the status, and it appears between the status text and the
    // support line of the message.
    fake.fireRegistrationReason(7, 408, "The server's certificate is not trusted");
    fake.fireRegistration(7, 408);
  });
  EXPECT_FALSE(session.startEngine());
  EXPECT_EQ(fakes.messages.shown,
            QStringList{QStringLiteral("Request Timedout \nThe server's certificate is not "
                                       "trusted\nPlease contact support team")});
}

// SetUp starts a registered bob session on account 7 with the window marked as up, then clears the
// fake's call record and makes account 12 the next id the fake gives out.
class AccountSwitchTest : public EngineConnectionTest {
 protected:
  void SetUp() override {
    EngineConnectionTest::SetUp();
    session.adopt({saved, false, std::nullopt});
    session.StartEngine();  // registered as bob at sip.example (account 7)
    session.registrationState().mainWindowInitialised = true;
    fake.reset();
    fake.setAccountId(12);
  }
  // Registration results at `delaysMs` after now, one per restart.
  void answer(std::initializer_list<std::pair<int, int>> statusesAndDelaysMs) {
    // Every pair sets its own timer from this moment, so {403, 50} and {200, 300} answer the first
    // restart after 50 ms and the restart back after 300 ms.
    for (auto [status, delayMs] : statusesAndDelaysMs) fireDuringWait(status, delayMs);
  }
  // Keeps only the shutdown, init and register calls, in order, which is what a full engine
  // restart is made of.
  std::vector<std::string> registrations() const {
    std::vector<std::string> result;
    for (const auto& call : fake.calls())
      if (call.rfind("dll_registerAccount", 0) == 0 || call.rfind("dll_shutdown", 0) == 0 ||
          call.rfind("dll_init", 0) == 0)
        result.push_back(call);
    return result;
  }

  const AccountTarget carol{QStringLiteral("127.0.0.1:35060"), QStringLiteral("1002"),
                            QStringLiteral("demo1002"), QStringLiteral("proxy.example"),
                            QStringLiteral("realm.example")};
};

TEST_F(AccountSwitchTest, RegistersTheSlotAfterAFullRestartAndCallsGoToItsRegistrar) {
  answer({{200, 50}});
  const EngineConnection::SwitchResult result = session.switchAccount(carol);
  EXPECT_TRUE(result.registered);
  EXPECT_TRUE(result.message.isEmpty());
  // A switch is a full restart followed by one registration built from carol's target. The
  // target's first field fills both address parts of the registration, and its proxy gets the sip:
  // prefix.
  EXPECT_EQ(registrations(),
            (std::vector<std::string>{
                "dll_shutdown()", "dll_init(3,5)",
                "dll_registerAccount(sip:1002@127.0.0.1:35060,sip:1002@127.0.0.1:35060,"
                "realm.example,1002,demo1002,sip:proxy.example,1,60,2,15)"}));
  // Account 12 is the id the fake handed out in SetUp.
  EXPECT_EQ(session.data().accountId, 12);
  EXPECT_EQ(session.data().provisioning.registrar, QStringLiteral("127.0.0.1:35060"));
  EXPECT_EQ(session.data().readyUserName, QStringLiteral("1002"));
  // The saved sign-in stays the operator's: the table lives for the run.
  EXPECT_EQ(session.data().login.userName, QStringLiteral("bob"));
  EXPECT_EQ(view.closes, 0);
}

// A refusal while the main window is up would end the program after a
// sign-in; a switch instead puts the previous account back and says so.
TEST_F(AccountSwitchTest, ARefusalKeepsTheWindowAndRegistersThePreviousAccountAgain) {
  // previousAnswer is the status fired for the re-registration of the account that was active
  // before; 0 means that registration gets no answer.
  struct Case {
    int status;
    int previousAnswer;  // 0: none
    const char* message;
  };
  for (const Case& c :
       {Case{403, 200, "Wrong Username/Password\n1002 is not registered; bob is registered again."},
        Case{401, 200, "Wrong Username/Password\n1002 is not registered; bob is registered again."},
        Case{404, 200, "User Not Found\n1002 is not registered; bob is registered again."},
        Case{408, 200, "Request Timeout\n1002 is not registered; bob is registered again."},
        Case{408, 0, "Request Timeout\nNo account is registered now."}}) {
    SCOPED_TRACE(c.status);
    // The record is cleared each round, so registrations() holds only this round's two restarts.
    fake.reset();
    if (c.previousAnswer)
      answer({{c.status, 50}, {c.previousAnswer, 300}});
    else
      answer({{c.status, 50}});
    const EngineConnection::SwitchResult result = session.switchAccount(carol);
    EXPECT_FALSE(result.registered);
    EXPECT_EQ(result.message, QString::fromUtf8(c.message));
    EXPECT_EQ(view.closes, 0);
    EXPECT_FALSE(session.endRequested());
    EXPECT_TRUE(fakes.messages.shown.isEmpty());
    const auto calls = registrations();
    // Six calls: shutdown, init and register for carol, then shutdown, init and register again for
    // bob. The sixth call is bob's registration.
    ASSERT_EQ(calls.size(), 6u);
    EXPECT_EQ(
        calls[5],
        "dll_registerAccount(sip:bob@sip.example,sip:bob@sip.example,*,bob,pw,null,1,60,2,15)");
    EXPECT_EQ(session.data().provisioning.registrar, QStringLiteral("sip.example"));
    // bob is ready again only when his re-registration got its 200. With no answer no user is
    // ready, yet the previous account's provisioning stays in place.
    EXPECT_EQ(session.data().readyUserName, c.previousAnswer ? QStringLiteral("bob") : QString());
    // Put bob back for the next case.
    if (!c.previousAnswer) {
      answer({{200, 50}});
      session.switchAccount(
          {QStringLiteral("sip.example"), QStringLiteral("bob"), QStringLiteral("pw"), {}, {}});
    }
  }
}

// After a new sign-in, a refused switch goes back to the signed-in account,
// not to one switched to earlier.
TEST_F(AccountSwitchTest, ANewSignInIsTheAccountARefusedSwitchGoesBackTo) {
  answer({{200, 50}});
  ASSERT_TRUE(session.switchAccount(carol).registered);
  // adoptSignIn makes dave the account a refused switch goes back to. The registrar is set by hand
  // because this sign-in was not provisioned.
  session.adoptSignIn(SavedLogin{1, QString(), QStringLiteral("dave"), QStringLiteral("pw2")});
  session.data().provisioning.registrar = QStringLiteral("sip.example");
  fake.reset();
  // carol is refused at 50 ms and dave's re-registration is confirmed at 300 ms, so the last
  // registration call is dave's.
  answer({{403, 50}, {200, 300}});
  const EngineConnection::SwitchResult result = session.switchAccount(carol);
  EXPECT_EQ(result.message,
            QStringLiteral("Wrong Username/Password\n1002 is not registered; dave is registered "
                           "again."));
  const auto calls = registrations();
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.back(),
            "dll_registerAccount(sip:dave@sip.example,sip:dave@sip.example,*,dave,pw2,null,1,60,2,"
            "15)");
}

}  // namespace
