/*
 * Tests the CLogin account-entry window against a real AccountTable and FakeServices, which record
 * message boxes, their captions and answers, and the links the shell opens. Each test builds the
 * window with two operator links and a settings callback that counts its runs and returns
 * settingsAnswer. Tests type into the line edits, which control() finds by their "controlId"
 * property. They then call the slots OnRegister, OnSignUp, OnHomePage and OnAccounts directly.
 * Finally they check result(), the table's slots and default index, and what the fakes recorded.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QTest>

#include "account/AccountTable.h"
#include "signin/CLogin.h"
#include "support/FakeServices.h"

namespace {

// Walks every descendant widget and returns the first whose "controlId" property equals id, cast
// to Widget; it returns null when nothing matches or the cast fails. A widget without the property
// reads as 0 through QVariant::toInt.
template <typename Widget = QWidget>
Widget* control(QWidget& window, int id) {
  for (QWidget* child : window.findChildren<QWidget*>())
    if (child->property("controlId").toInt() == id) return qobject_cast<Widget*>(child);
  return nullptr;
}

class CLoginTest : public ::testing::Test {
 protected:
  // Always overwrites all three edits, so passing "" clears a field rather than leaving what was
  // typed before.
  void type(const char* server, const char* user, const char* pin) {
    control<QLineEdit>(window, CLogin::kServerEdit)->setText(QString::fromUtf8(server));
    control<QLineEdit>(window, CLogin::kPhoneIdEdit)->setText(QString::fromUtf8(user));
    control<QLineEdit>(window, CLogin::kPhonePinEdit)->setText(QString::fromUtf8(pin));
  }
  // Registers kSlots distinct credentials so every slot is taken; for i = 2 the entry is server
  // "s2", user "u2", password "p".
  void fill() {
    for (int i = 0; i < AccountTable::kSlots; ++i)
      accounts.registerCredentials(
          {QStringLiteral("s%1").arg(i), QStringLiteral("u%1").arg(i), QStringLiteral("p")},
          [] { return false; });
  }

  AccountTable accounts;
  FakeServices fakes;
  // Counts how often the window runs its settings callback; LinksOpenTheOperatorPages… expects one
  // run per OnAccounts call.
  int settingsRuns = 0;
  // What the settings callback returns, so a test can choose whether OnAccounts refills the edits.
  bool settingsAnswer = true;
  // Declared after the members it captures, because members initialise in declaration order and
  // the window takes references to accounts and fakes and a lambda reading the two fields above.
  // The links are given in sign-up, home-page order, the order OnSignUp and OnHomePage open them.
  CLogin window{accounts,
                fakes.messages,
                fakes.shell,
                {QStringLiteral("http://op/NewUserSignUp.jsp?groupId=Brindlewave"),
                 QStringLiteral("http://op")},
                [this] {
                  ++settingsRuns;
                  return settingsAnswer;
                }};
};

TEST_F(CLoginTest, ShowsTheDefaultAccountAtItsPlace) {
  for (int id : {1122, 1123, 1124, 1130, 1131, 1148, 1193, 1259, 1261})
    EXPECT_NE(control(window, id), nullptr) << id;
  EXPECT_EQ(control<QLineEdit>(window, CLogin::kPhonePinEdit)->echoMode(), QLineEdit::Password);
  EXPECT_EQ(control<QCheckBox>(window, CLogin::kSaveCheck)->text(), QStringLiteral("Save"));
  // Registered after the window was built and before it is shown, so the edits checked below must
  // be filled at show time, not at construction.
  accounts.registerCredentials(
      {QStringLiteral("sip.example"), QStringLiteral("1002"), QStringLiteral("demo1002")},
      [] { return false; });
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  EXPECT_EQ(window.pos(), CLogin::kScreenPosition);
  EXPECT_EQ(control<QLineEdit>(window, CLogin::kServerEdit)->text(), QStringLiteral("sip.example"));
  EXPECT_EQ(control<QLineEdit>(window, CLogin::kPhoneIdEdit)->text(), QStringLiteral("1002"));
  EXPECT_EQ(control<QLineEdit>(window, CLogin::kPhonePinEdit)->text(), QStringLiteral("demo1002"));
}

// A blank server gives the blank-server text, and a server padded with spaces and carrying a
// "sip:" prefix gives kServerNotAnAddressText. Neither press closes the window or sets a default
// account.
TEST_F(CLoginTest, RegisterRefusesWithTheMessageAndStaysOpen) {
  type("", "", "");
  window.OnRegister();
  type(" sip:host ", "u", "p");
  window.OnRegister();
  EXPECT_EQ(fakes.messages.shown, (QStringList{QStringLiteral("SIP IP/Domain must not be blank"),
                                               accountentry::kServerNotAnAddressText}));
  EXPECT_EQ(window.result(), 0);
  EXPECT_FALSE(accounts.defaultIndex());
}

TEST_F(CLoginTest, RegisterStoresTheTrimmedServerAndCloses) {
  // The spaces around the address are trimmed before storing; as the first account in an empty
  // table it lands in slot 0 and becomes the default.
  type("  127.0.0.1:35060 ", "1002", "demo1002");
  window.OnRegister();
  EXPECT_EQ(window.result(), QDialog::Accepted);
  ASSERT_EQ(accounts.defaultIndex(), 0);
  EXPECT_EQ(accounts.slot(0).registrar, QStringLiteral("127.0.0.1:35060"));
}

// With every slot taken: Cancel keeps the window and the table, OK
// overwrites the default slot.
TEST_F(CLoginTest, FullTableAsksBeforeOverwriting) {
  fill();
  const int current = accounts.defaultIndex().value();
  type("new.example", "new", "pin");
  // Answers are consumed in order: the first OnRegister gets Cancel, the second gets Ok.
  fakes.messages.answers = {MessageBoxService::Answer::Cancel, MessageBoxService::Answer::Ok};
  window.OnRegister();
  EXPECT_EQ(window.result(), 0);
  EXPECT_NE(accounts.slot(current).userName, QStringLiteral("new"));
  window.OnRegister();
  EXPECT_EQ(window.result(), QDialog::Accepted);
  EXPECT_EQ(accounts.slot(current).userName, QStringLiteral("new"));
  // One confirmation per OnRegister, both with the same question and caption.
  EXPECT_EQ(fakes.messages.asked.size(), 2);
  EXPECT_EQ(
      fakes.messages.asked.first(),
      QStringLiteral("All Accounts are full.Do you want to overwrite default account information"));
  EXPECT_EQ(fakes.messages.captions.first(), QStringLiteral("Confirm to Register"));
}

TEST_F(CLoginTest, LinksOpenTheOperatorPagesAndAccountsRefillsTheCredentials) {
  window.OnSignUp();
  window.OnHomePage();
  EXPECT_EQ(fakes.shell.opened,
            (QStringList{QStringLiteral("http://op/NewUserSignUp.jsp?groupId=Brindlewave"),
                         QStringLiteral("http://op")}));
  type("typed.example", "typed", "typed");
  window.OnAccounts();  // no default account: the edits stay
  EXPECT_EQ(control<QLineEdit>(window, CLogin::kPhoneIdEdit)->text(), QStringLiteral("typed"));
  accounts.registerCredentials(
      {QStringLiteral("sip.example"), QStringLiteral("1001"), QStringLiteral("demo1001")},
      [] { return false; });
  // With a default account now present but the callback answering false, the edits must still hold
  // what was typed.
  settingsAnswer = false;
  window.OnAccounts();
  EXPECT_EQ(control<QLineEdit>(window, CLogin::kPhoneIdEdit)->text(), QStringLiteral("typed"));
  settingsAnswer = true;
  window.OnAccounts();
  EXPECT_EQ(control<QLineEdit>(window, CLogin::kPhoneIdEdit)->text(), QStringLiteral("1001"));
  EXPECT_EQ(control<QLineEdit>(window, CLogin::kPhonePinEdit)->text(), QStringLiteral("demo1001"));
  // OnAccounts refills only the user and PIN edits; the server edit keeps the typed value.
  EXPECT_EQ(control<QLineEdit>(window, CLogin::kServerEdit)->text(),
            QStringLiteral("typed.example"));
  // Three runs: the callback runs even on the first call, when no default account existed.
  EXPECT_EQ(settingsRuns, 3);
}

}  // namespace
