// Signs in for real: provisioning from a loopback server, the real engine
// library against Kamailio on loopback, the result reaching the window.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>

#include "ScriptedServer.h"
#include "SipTestSupport.h"
#include "account/ProvisioningExchange.h"
#include "app/EngineConnection.h"
#include "app/ExchangeProvisioningSource.h"
#include "engine/EngineLibrary.h"
#include "platform/DataFolder.h"
#include "signin/CMainLogin.h"
#include "support/FakeServices.h"
#include "support/SessionFakes.h"
#include "support/TempDataHome.h"
#include "web/Request.h"

namespace {

class SignInEndToEnd : public ::testing::Test {
 protected:
  // One Kamailio for the whole suite; it exists before any fixture is built, which the server
  // member below relies on for its port.
  static void SetUpTestSuite() { kamailio = new siptest::Kamailio(); }
  static void TearDownTestSuite() {
    delete kamailio;
    kamailio = nullptr;
  }
  // The data folder and its files are created before loading, and a failed load stops the test
  // here.
  void SetUp() override {
    datafolder::create();
    datafolder::createMissingFiles();
    ASSERT_TRUE(engine.load(QString::fromUtf8(KESTROVIA_LIBRARY_FILE)));
  }
  void TearDown() override {
    // Clears the session's pointer to the window's controller before members are destroyed, then
    // shuts the engine down.
    session.setActiveSignIn(nullptr);
    engine.shutdown();
  }
  // Types the credentials and presses the sign-in button.
  void signIn(CMainLogin& window, const QString& user, const QString& password) {
    session.setActiveSignIn(&window.controller());
    window.controller().open(SavedLogin{});
    // Every line edit other than the user-name edit gets the password.
    for (QLineEdit* edit : window.findChildren<QLineEdit*>()) {
      const int id = edit->property("controlId").toInt();
      edit->setText(id == CMainLogin::kUserNameEdit ? user : password);
    }
    window.controller().OnSignIn();
  }

  static siptest::Kamailio* kamailio;
  TempDataHome home;
  FakeServices fakes;
  EngineLibrary engine;
  // Serves exactly one scripted HTTP reply, built to point at Kamailio's port on loopback.
  ScriptedServer server{ScriptedServer::Script(
      {ScriptedServer::httpReply(scrambledLoopbackReply(kamailio->port()))})};
  ProvisioningExchange exchange{server.url(), QStringLiteral("kestrovi"), fakes.network,
                                fakes.messages};
  ExchangeProvisioningSource source{exchange};
  NullSessionView sessionView;
  EngineConnection session{engine, fakes.services, source, sessionView};
  // Uses the session's registration state, so results the session receives reach this window's
  // controller.
  CMainLogin window{{engine, session.registrationState(), source, fakes.network, fakes.messages,
                     QString::fromUtf8(KESTROVIA_LIBRARY_FILE)},
                    nullptr};
};

siptest::Kamailio* SignInEndToEnd::kamailio = nullptr;

TEST_F(SignInEndToEnd, RegistrationOkReachesTheWindow) {
  signIn(window, QStringLiteral("alice"), QStringLiteral("alice-pw"));
  EXPECT_EQ(window.result(), QDialog::Accepted);
  EXPECT_TRUE(session.registrationState().signInRegistered);
  EXPECT_GE(window.controller().session().accountId, 0);
  // The provisioning exchange reached the server as an HTTP/1.0 POST to the root path.
  EXPECT_TRUE(server.received().startsWith("POST / HTTP/1.0\r\n"));
  EXPECT_TRUE(fakes.messages.shown.isEmpty());
}

TEST_F(SignInEndToEnd, WrongPasswordReachesTheStatusLine) {
  signIn(window, QStringLiteral("bob"), QStringLiteral("not-bobs"));
  // The refusal may come after the window's short wait; it still lands.
  QTRY_COMPARE_WITH_TIMEOUT(window.statusText(), QStringLiteral("Wrong Username/Password"), 10000);
  // Accepted would mean the wrong password still registered.
  EXPECT_NE(window.result(), QDialog::Accepted);
}

}  // namespace
