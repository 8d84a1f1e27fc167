/*
 * Tests SignInController through a FakeSignInView and the recording fake engine from
 * FakeEngineTest, with an EngineConnection that routes engine events to whichever sign-in is
 * active. SetUp makes the fixture's controller active and opens it for "alice". answerDuringWait
 * then schedules a registration event 100 ms later, which lands only while OnSignIn waits on the
 * event loop. Tests check the view's status, enabled state and close result, the session record,
 * and the order of engine calls. A parameterised suite checks that bad input and a missing
 * internet connection are refused before any provisioning request or engine call.
 */
#include <gtest/gtest.h>

#include <QTimer>
#include <algorithm>

#include "FakeEngineTest.h"
#include "app/EngineConnection.h"
#include "engine/EngineLibrary.h"
#include "platform/DataFolder.h"
#include "signin/SignInController.h"
#include "support/FakeServices.h"
#include "support/SessionFakes.h"
#include "support/TempDataHome.h"

namespace {

using Calls = std::vector<std::string>;

// Stores whatever the controller writes and returns it back, so tests can both prefill fields and
// read results.
class FakeSignInView : public SignInView {
 public:
  QString userName() const override { return user; }
  QString password() const override { return pass; }
  bool savePasswordChecked() const override { return save; }
  void setCredentials(const QString& u, const QString& p, bool s) override {
    user = u;
    pass = p;
    save = s;
  }
  QString statusText() const override { return status; }
  void setStatusText(const QString& text) override { status = text; }
  void setEditsEnabled(bool enabled) override { editsEnabled = enabled; }
  void showProgress(bool shown) override { progress = shown; }
  void close(Result r) override {
    // Only the first close is kept, so a later close cannot hide the result the controller chose
    // first.
    if (!result) result = r;
  }

  QString user, pass, status;
  bool save = false;
  bool editsEnabled = true;
  bool progress = false;
  std::optional<Result> result;
};

class SignInControllerTest : public FakeEngineTest {
 protected:
  void SetUp() override {
    FakeEngineTest::SetUp();
    // Made active before open so registration events from the engine reach this controller.
    session.setActiveSignIn(&controller);
    controller.open(SavedLogin{0, QString(), QStringLiteral("alice"), QString()});
    // Set after open because open writes the saved login through setCredentials, which would reset
    // pass to the saved empty password.
    view.pass = QStringLiteral("secret");
  }
  // Clears the session's pointer before the controller is destroyed.
  void TearDown() override { session.setActiveSignIn(nullptr); }
  void answerDuringWait(int status) {
    // Account 7 matches the accountId that a successful sign-in is expected to record.
    QTimer::singleShot(100, [this, status] { fake.fireRegistration(7, status); });
  }

  FakeServices fakes;
  ScriptedProvisioning provisioning;
  NullSessionView sessionView;
  EngineConnection session{engine, fakes.services, provisioning, sessionView};
  FakeSignInView view;
  SignInController controller{{engine, session.registrationState(), provisioning, fakes.network,
                               fakes.messages, QString::fromUtf8(FakeEngineControl::libraryPath())},
                              view,
                              nullptr};
};

TEST_F(SignInControllerTest, OpensWithTheSavedUserNamePrefilled) {
  EXPECT_EQ(view.user, QStringLiteral("alice"));
  EXPECT_FALSE(view.save);
}

TEST_F(SignInControllerTest, SuccessfulSignInRegistersTheTypedValuesAndCloses) {
  view.save = true;
  answerDuringWait(200);
  controller.OnSignIn();
  EXPECT_EQ(view.result, SignInView::Result::Accepted);
  // Holds the typed name and password; its first field is 1 after Save Password was checked, where
  // the opened login had 0.
  EXPECT_EQ(controller.session().login,
            (SavedLogin{1, QString(), QStringLiteral("alice"), QStringLiteral("secret")}));
  EXPECT_EQ(controller.session().accountId, 7);
  EXPECT_EQ(controller.session().readyUserName, QStringLiteral("alice"));
  const Calls calls = fake.calls();
  // The first calls are the two callback registrations and then dll_init; registerAccount may come
  // later in any position, so it is searched for.
  ASSERT_GE(calls.size(), 4u);
  EXPECT_EQ(calls[0], "onRegStateCallback()");
  EXPECT_EQ(calls[1], "onRegistrationReasonCallback()");
  EXPECT_EQ(calls[2], "dll_init(3,5)");
  EXPECT_NE(std::find(calls.begin(), calls.end(),
                      "dll_registerAccount(sip:alice@sip.example,sip:alice@sip.example,*,alice,"
                      "secret,null,1,60,2,15)"),
            calls.end());
}

TEST_F(SignInControllerTest, RefusalShowsTheOutcomeAndASecondPressRestartsTheEngine) {
  answerDuringWait(403);
  controller.OnSignIn();
  EXPECT_FALSE(view.result);
  EXPECT_EQ(view.status, QStringLiteral("Wrong Username/Password"));
  EXPECT_TRUE(view.editsEnabled);
  EXPECT_FALSE(view.progress);

  // Clears recorded calls so calls[0] below belongs to the second press.
  fake.reset();
  answerDuringWait(200);
  controller.OnSignIn();
  const Calls calls = fake.calls();
  ASSERT_GE(calls.size(), 2u);
  // Shut down, reload, and again for the refusal the engine still holds.
  EXPECT_EQ(calls[0], "dll_shutdown()");
  EXPECT_EQ(calls[1], "dll_shutdown()");
  EXPECT_EQ(view.result, SignInView::Result::Accepted);
}

// Records host calls in order, so the test can check that restart comes before show; currentLogin
// always reports "bob".
class RecordingReSignInHost : public ReSignInHost {
 public:
  void showMainWindow() override { events.push_back("show"); }
  void adoptSignIn(const SavedLogin&) override { events.push_back("adopt"); }
  void restartEngine() override { events.push_back("restart"); }
  void queryBalance() override {}
  SavedLogin currentLogin() const override {
    return {0, QString(), QStringLiteral("bob"), QStringLiteral("pw")};
  }
  void cancelAction() override { events.push_back("cancel"); }
  std::vector<std::string> events;
};

// A new sign-in refused for a reason the engine named (an untrusted
// certificate) is a refusal like the fixed texts: closing the window puts the
// main window back on a fresh engine instead of registering again from here.
TEST_F(SignInControllerTest, ANewSignInRefusedForANamedReasonClosesAsARefusal) {
  RecordingReSignInHost host;
  FakeSignInView reView;
  SignInController reSignIn{{engine, session.registrationState(), provisioning, fakes.network,
                             fakes.messages, QString::fromUtf8(FakeEngineControl::libraryPath())},
                            reView,
                            &host};
  session.setActiveSignIn(&reSignIn);
  reSignIn.open(SavedLogin{0, QString(), QStringLiteral("carol"), QString()});
  reView.pass = QStringLiteral("x");
  // The reason is fired before the 408 status so the refusal carries the engine's own text, which
  // the status line then shows.
  QTimer::singleShot(100, [this] {
    fake.fireRegistrationReason(7, 408, "The server's certificate is not trusted");
    fake.fireRegistration(7, 408);
  });
  reSignIn.OnSignIn();
  EXPECT_EQ(reView.status, QStringLiteral("The server's certificate is not trusted"));

  fake.reset();
  reSignIn.OnClose();
  EXPECT_EQ(host.events, (std::vector<std::string>{"restart", "show"}));
  const Calls calls = fake.calls();
  EXPECT_EQ(
      std::count_if(calls.begin(), calls.end(),
                    [](const std::string& c) { return c.rfind("dll_registerAccount", 0) == 0; }),
      0);
  // Puts the fixture's controller back so the session does not keep pointing at reSignIn, which is
  // destroyed when this test ends.
  session.setActiveSignIn(&controller);
}

// Each retry replaces the status with its own refusal: 404 shows the not-found text, then 403 the
// password text.
TEST_F(SignInControllerTest, RefusedRetryStillSaysWhy) {
  answerDuringWait(404);
  controller.OnSignIn();
  EXPECT_EQ(view.status, QStringLiteral("User Not Found"));
  answerDuringWait(403);
  controller.OnSignIn();
  EXPECT_EQ(view.status, QStringLiteral("Wrong Username/Password"));
  EXPECT_TRUE(view.editsEnabled);
  EXPECT_FALSE(view.result);
}

// Nothing is scheduled, so OnSignIn returns after its wait with the waiting text still shown.
TEST_F(SignInControllerTest, NoAnswerWithinTheWaitLeavesTheWindowOpen) {
  controller.OnSignIn();
  EXPECT_FALSE(view.result);
  EXPECT_EQ(view.status, QStringLiteral("Registering...Please wait"));
}

TEST_F(SignInControllerTest, ServerNotRespondingClosesAsCancelled) {
  // With no reply the controller closes as Cancelled without touching the engine at all.
  provisioning.reply.reset();
  controller.OnSignIn();
  EXPECT_EQ(view.result, SignInView::Result::Cancelled);
  EXPECT_TRUE(fake.calls().empty());
}

// One refused case: name becomes the test's suffix, user and pass are typed, internet sets
// reachability, and message is the only box expected.
struct RefusedInput {
  const char* name;
  const char* user;
  const char* pass;
  bool internet;
  const char* message;
};

class SignInRefusedInput : public SignInControllerTest,
                           public ::testing::WithParamInterface<RefusedInput> {};

TEST_P(SignInRefusedInput, ShowsTheMessageBeforeAnyNetworkTraffic) {
  const RefusedInput& c = GetParam();
  view.user = QString::fromUtf8(c.user);
  view.pass = QString::fromUtf8(c.pass);
  fakes.network.reachable = c.internet;
  controller.OnSignIn();
  EXPECT_EQ(fakes.messages.shown, QStringList{QString::fromUtf8(c.message)});
  EXPECT_EQ(provisioning.requests, 0);
  EXPECT_TRUE(fake.calls().empty());
  EXPECT_FALSE(view.result);
}

// Case names must be unique alphanumeric identifiers, since gtest uses them as test names. The
// user-name cases refuse space, "@", ":", backslash, brackets, "^", a double quote, a backtick and
// a CR LF pair.
INSTANTIATE_TEST_SUITE_P(
    Inputs, SignInRefusedInput,
    ::testing::Values(
        RefusedInput{"NoInternet", "alice", "pw", false, "Internet is not available!"},
        RefusedInput{"EmptyUser", "", "pw", true, "Username/Password must Not be blank"},
        RefusedInput{"EmptyPassword", "alice", "", true, "Username/Password must Not be blank"},
        RefusedInput{"Space", "al ice", "pw", true, "Invalid Username"},
        RefusedInput{"At", "alice@host", "pw", true, "Invalid Username"},
        RefusedInput{"Colon", "a:b", "pw", true, "Invalid Username"},
        RefusedInput{"Backslash", "a\\b", "pw", true, "Invalid Username"},
        RefusedInput{"Brackets", "a[b]", "pw", true, "Invalid Username"},
        RefusedInput{"Caret", "a^b", "pw", true, "Invalid Username"},
        RefusedInput{"Quote", "a\"b", "pw", true, "Invalid Username"},
        RefusedInput{"Grave", "a`b", "pw", true, "Invalid Username"},
        RefusedInput{"LineBreak", "a\r\nb", "pw", true, "Invalid Username"}),
    [](const auto& info) { return std::string(info.param.name); });

// Dots, hyphens, underscores, digits and non-ASCII letters are accepted.
TEST(SignInUserName, OrdinaryNamesPass) {
  for (const char* name : {"alice", "1001", "first.last", "a-b_c", "Zoë"})
    EXPECT_TRUE(SignInController::isValidUserName(QString::fromUtf8(name))) << name;
}

}  // namespace
