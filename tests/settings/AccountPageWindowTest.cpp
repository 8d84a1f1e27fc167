/*
 * Exercises the account page inside the COptions settings window, against an AccountTable whose
 * first slot holds 1001 as the default. QuietHost answers every host call with a no-op or a fixed
 * value, so effects show only in the account table and in the messages list filled by the window's
 * message callback. The fixture's select picks a tree entry by its exact text, and the page then
 * shows that slot; fields are reached through the page by their control ids. The tests cover the
 * eight account entries, the Apply button's enabled state, and OK checking the form before it
 * stores the slot, closes and reports a new default.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>

#include "account/AccountTable.h"
#include "settings/CAccountConfig.h"
#include "settings/CCodec.h"
#include "settings/COptions.h"
#include "settings/GeneralSettings.h"
#include "settings/PageButtons.h"
#include "support/FakeServices.h"

namespace {

// Implements both host interfaces the window needs; nothing it does is recorded.
class QuietHost : public GeneralSettingsHost, public CodecSettingsHost {
 public:
  void setAlwaysOnTop(bool) override {}
  AutostartService& autostart() override { return fakes.autostart; }
  void adoptCallSettings(const QString&, const QString&) override {}
  bool saveSettings(const QByteArray&) override { return true; }
  void showMessage(const QString&) override {}
  void saveCodecFile(const QByteArray&) override {}
  void applyCodecs() override {}
  QStringList engineCodecs() override { return {}; }
  FakeServices fakes;
};

// The table as the settings window finds it: 1001 is the default account.
AccountTable tableWith1001() {
  AccountTable table;
  table.registerCredentials(
      {QStringLiteral("sip.example"), QStringLiteral("1001"), QStringLiteral("demo1001")},
      [] { return false; });
  return table;
}

class AccountPageWindowTest : public ::testing::Test {
 protected:
  // An ASSERT inside a void helper returns from select only; the calling test goes on with the
  // tree's current item unchanged.
  void select(const char* item) {
    auto* tree = window.findChild<QTreeWidget*>();
    const auto found = tree->findItems(QString::fromUtf8(item), Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << item;
    tree->setCurrentItem(found.first());
  }
  CAccountConfig& page() { return *window.accountPage(); }
  QLineEdit* edit(int id) { return page().edit(id); }

  // Declaration order matters: settings is built from host, and window is declared last because it
  // takes settings, host and &accounts.
  QuietHost host;
  GeneralSettings settings{host};
  AccountTable accounts = tableWith1001();
  QStringList messages;
  // The message callback appends each text the page would show, so tests read validation errors
  // from messages.
  COptions window{{settings,
                   {},
                   host,
                   std::nullopt,
                   {},
                   {},
                   [this](const QString& text) { messages.append(text); },
                   &accounts},
                  nullptr};
};

TEST_F(AccountPageWindowTest, TheTreeOffersEightAccountsAndShowsTheSlot) {
  auto* tree = window.findChild<QTreeWidget*>();
  for (int number = 1; number <= 8; ++number)
    EXPECT_EQ(tree->findItems(QStringLiteral("Account %1").arg(number), Qt::MatchExactly).size(),
              1);
  select("Account 1");
  // Account 1 is slot 0 and shows 1001's credentials, with the password edit masked.
  EXPECT_EQ(edit(CAccountConfig::kItemEdit)->text(), QStringLiteral("Account 1"));
  EXPECT_EQ(edit(CAccountConfig::kUserNameEdit)->text(), QStringLiteral("1001"));
  EXPECT_EQ(edit(CAccountConfig::kPasswordEdit)->echoMode(), QLineEdit::Password);
  EXPECT_EQ(edit(CAccountConfig::kRegistrarEdit)->text(), QStringLiteral("sip.example"));
  EXPECT_TRUE(page().defaultCheck()->isChecked());
  // Apply starts disabled and turns on as soon as a field changes.
  EXPECT_FALSE(page().button(PageButtons::kApplyId)->isEnabled());
  edit(CAccountConfig::kUserNameEdit)->setText(QStringLiteral("1002"));
  EXPECT_TRUE(page().button(PageButtons::kApplyId)->isEnabled());
  select("Account 2");
  // Moving to an empty slot clears the fields and the default check.
  EXPECT_TRUE(edit(CAccountConfig::kUserNameEdit)->text().isEmpty());
  EXPECT_FALSE(page().defaultCheck()->isChecked());
}

TEST_F(AccountPageWindowTest, OkStoresTheSlotClosesAndReportsTheNewDefault) {
  select("Account 2");
  edit(CAccountConfig::kUserNameEdit)->setText(QStringLiteral("1002"));
  edit(CAccountConfig::kPasswordEdit)->setText(QStringLiteral("demo1002"));
  // The free-slot check right after shows that Return in the password edit did not store slot 1.
  QTest::keyClick(edit(CAccountConfig::kPasswordEdit), Qt::Key_Return);  // Enter presses nothing
  EXPECT_TRUE(accounts.slot(1).isFree());
  page().OnOk();  // no registrar yet
  // The failed check reports through the callback and leaves both the table and the window's
  // default flag as they were.
  EXPECT_EQ(messages, QStringList{QStringLiteral("Registrar must not be blank")});
  EXPECT_TRUE(accounts.slot(1).isFree());
  EXPECT_FALSE(window.defaultAccountChanged());

  edit(CAccountConfig::kRegistrarEdit)->setText(QStringLiteral("sip.example"));
  page().defaultCheck()->setChecked(true);
  // The spy must exist before OnOk so that the closeRequested emission is caught; its first
  // argument must be true.
  QSignalSpy closed(&page(), &CAccountConfig::closeRequested);
  page().OnOk();
  ASSERT_EQ(closed.size(), 1);
  EXPECT_TRUE(closed.first().first().toBool());
  // Slot 1 is "Account 2", so ticking its default check moves the default away from 1001's slot 0.
  EXPECT_EQ(accounts.defaultIndex(), 1);
  EXPECT_TRUE(window.defaultAccountChanged());
}

}  // namespace
