// An account switch for real: signed in as alice through the sign-in
// window, the account table's bob is registered in alice's place with the
// real engine against Kamailio, and a call leaves as bob.
#include <gtest/gtest.h>

#include <QLineEdit>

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

namespace {

using namespace std::chrono_literals;

// One Kamailio and its peer carol serve every test in the suite. They are created once, deleted in
// reverse order, and held in static members because member initialisers below read kamailio.
class AccountSwitchEndToEnd : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    kamailio = new siptest::Kamailio();
    carol = new siptest::Peer(*kamailio, "carol");
  }
  static void TearDownTestSuite() {
    delete carol;
    delete kamailio;
  }
  // The data folder and its files must exist, and the engine library must be loaded, before the
  // sign-in window is built from them.
  void SetUp() override {
    datafolder::create();
    datafolder::createMissingFiles();
    ASSERT_TRUE(engine.load(QString::fromUtf8(KESTROVIA_LIBRARY_FILE)));
    CMainLogin window{{engine, session.registrationState(), source, fakes.network, fakes.messages,
                       QString::fromUtf8(KESTROVIA_LIBRARY_FILE)},
                      nullptr};
    // The window is local to SetUp, so it is registered as the active sign-in only around OnSignIn
    // and cleared before it goes out of scope.
    session.setActiveSignIn(&window.controller());
    window.controller().open(SavedLogin{});
    // Every line edit except the user name gets the password text.
    for (QLineEdit* edit : window.findChildren<QLineEdit*>())
      edit->setText(edit->property("controlId").toInt() == CMainLogin::kUserNameEdit
                        ? QStringLiteral("alice")
                        : QStringLiteral("alice-pw"));
    window.controller().OnSignIn();
    session.setActiveSignIn(nullptr);
    ASSERT_EQ(window.result(), QDialog::Accepted);
    // The session takes the signed-in result from the window's controller before the engine starts
    // as alice.
    session.adopt({SavedLogin{}, false, window.controller().session()});
    session.StartEngine();
    session.registrationState().mainWindowInitialised = true;
  }
  void TearDown() override { engine.shutdown(); }

  // The registrar is Kamailio's host; the last two fields are left empty.
  AccountTarget account(const char* user, const char* password) const {
    return {kamailio->host().c_str(), QString::fromUtf8(user), QString::fromUtf8(password), {}, {}};
  }
  // Calls carol and returns the caller's URI as carol saw it.
  std::string callCarol() {
    // The event count taken before the call makes waitFor look only at newer lines. The call waits
    // up to 8 s for a line starting "incoming " and returns it, or an empty string on timeout; a
    // placed call is always released.
    const int from = carol->events().size();
    const QString target = QStringLiteral("sip:carol@") + session.data().provisioning.registrar;
    const int call = engine.makeCall(session.data().accountId, target.toUtf8());
    EXPECT_GT(call, 0);
    const int at = carol->events().waitFor(
        [](const std::string& l) { return l.rfind("incoming ", 0) == 0; }, 8s, from);
    if (call > 0) engine.releaseCall(call);
    return at < 0 ? std::string() : carol->events().lines()[static_cast<std::size_t>(at)];
  }

  static inline siptest::Kamailio* kamailio = nullptr;
  static inline siptest::Peer* carol = nullptr;
  TempDataHome home;
  FakeServices fakes;
  EngineLibrary engine;
  ScriptedServer server{ScriptedServer::Script(
      {ScriptedServer::httpReply(scrambledLoopbackReply(kamailio->port()))})};
  ProvisioningExchange exchange{server.url(), QStringLiteral("kestrovi"), fakes.network,
                                fakes.messages};
  ExchangeProvisioningSource source{exchange};
  NullSessionView sessionView;
  // Declared after engine, fakes, source and sessionView because it is built from them.
  EngineConnection session{engine, fakes.services, source, sessionView};
};

TEST_F(AccountSwitchEndToEnd, TheCallLeavesFromTheNewAccount) {
  // Before the switch, carol sees the call coming from alice.
  EXPECT_NE(callCarol().find("sip:alice@"), std::string::npos);
  // switchAccount registers bob in alice's place; the following call must leave as bob.
  const EngineConnection::SwitchResult result = session.switchAccount(account("bob", "bob-pw"));
  ASSERT_TRUE(result.registered) << result.message.toStdString();
  EXPECT_EQ(session.data().readyUserName, QStringLiteral("bob"));
  const std::string incoming = callCarol();
  EXPECT_NE(incoming.find("sip:bob@"), std::string::npos) << incoming;
}

TEST_F(AccountSwitchEndToEnd, AWrongPasswordKeepsTheProgramAndAliceRegistered) {
  const EngineConnection::SwitchResult result = session.switchAccount(account("bob", "not-bobs"));
  EXPECT_FALSE(result.registered);
  // A failed switch reports the server's refusal and that alice is registered again; the program
  // does not end, and the next call still comes from alice.
  EXPECT_EQ(result.message,
            QStringLiteral("Wrong Username/Password\nbob is not registered; alice is registered "
                           "again."));
  EXPECT_FALSE(session.endRequested());
  EXPECT_NE(callCarol().find("sip:alice@"), std::string::npos);
}

}  // namespace
