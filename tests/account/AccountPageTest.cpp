/*
 * Tests how AccountPage handles the eight account slots. The tests cover which item texts name a
 * slot, which inputs are refused with which message while the table stays untouched, and how the
 * default flag moves. They also check that reopening a slot keeps proxy and realm, and when a
 * change to the default account calls for a new registration.
 */
#include <gtest/gtest.h>

#include "account/AccountPage.h"

namespace {

using Fields = AccountPage::Fields;

// Builds a full set of form fields in which only the user name and the default flag vary, so each
// test changes just what it checks.
Fields account(const char* user, bool isDefault) {
  return {QString::fromUtf8(user),
          QStringLiteral("pw"),
          QStringLiteral("contact"),
          QStringLiteral("sip.example"),
          QStringLiteral("proxy.example"),
          QStringLiteral("realm.example"),
          isDefault};
}

TEST(AccountPage, ItemTextsNameTheEightSlots) {
  // Slots are numbered from 0: "Account 1" is 0 and "Account 8" is 7. Any other case, a trailing
  // space or an out-of-range number gives no slot.
  EXPECT_EQ(AccountPage::slotOf(QStringLiteral("Account 1")), 0);
  EXPECT_EQ(AccountPage::slotOf(QStringLiteral("Account 8")), 7);
  for (const char* other : {"Account 0", "Account 9", "account 1", "Account 1 ", "General", ""})
    EXPECT_FALSE(AccountPage::slotOf(QString::fromUtf8(other))) << other;
}

// One refused input: the tree item selected, the fields submitted and the exact message expected.
struct Refusal {
  const char* item;
  Fields fields;
  const char* message;
};

class AccountPageRefusal : public ::testing::TestWithParam<Refusal> {};

// Every refusal leaves the table as it was.
TEST_P(AccountPageRefusal, ShowsItsMessageAndStoresNothing) {
  AccountTable table;
  AccountPage page(table);
  // Slot 1 is filled and made default first, so an unchanged slot 1 and a still free slot 4
  // ("Account 5") show that the refusal stored nothing.
  ASSERT_EQ(page.apply(QStringLiteral("Account 2"), account("first", true)), QString());
  const AccountRecord before = table.slot(1);
  EXPECT_EQ(page.apply(QString::fromUtf8(GetParam().item), GetParam().fields),
            QString::fromUtf8(GetParam().message));
  EXPECT_EQ(table.slot(1).userName, before.userName);
  EXPECT_EQ(table.slot(1).isDefault, 1);
  EXPECT_TRUE(table.slot(4).isFree());
}

// Copies the fields with one member, chosen by member pointer, replaced by the given text.
Fields with(Fields fields, QString Fields::*field, const char* value) {
  fields.*field = QString::fromUtf8(value);
  return fields;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AccountPageRefusal,
    ::testing::Values(
        Refusal{"Account 5", with(account("u", true), &Fields::userName, ""),
                "username/password can not be left blank"},
        Refusal{"Account 5", with(account("u", true), &Fields::password, ""),
                "username/password can not be left blank"},
        Refusal{"", account("u", true), "Please first select an Account"},
        Refusal{"Codec", account("u", true), "Please first select an Account"},
        Refusal{"Account 5", with(account("u", true), &Fields::registrar, " "),
                "Registrar must not be blank"},
        Refusal{"Account 5", with(account("u", true), &Fields::registrar, "sip:x"),
                "SIP IP/Domain must be a server name or address, without \"sip:\", \"@\" or "
                "spaces"},
        Refusal{"Account 5", with(account("u", true), &Fields::userName, "u@elsewhere"),
                "Invalid Username"},
        // Unchecking the only default account would leave none.
        Refusal{"Account 2", account("first", false), "Atleast one account should be default"}));

TEST(AccountPage, DefaultMovesToTheAppliedSlotOnly) {
  AccountTable table;
  AccountPage page(table);
  ASSERT_EQ(page.apply(QStringLiteral("Account 1"), account("a", true)), QString());
  // Applying Account 3 unchecked leaves the default at slot 0. Checking it afterwards moves the
  // default to slot 2 and clears slot 0's flag.
  ASSERT_EQ(page.apply(QStringLiteral("Account 3"), account("c", false)), QString());
  EXPECT_EQ(table.defaultIndex(), 0);
  ASSERT_EQ(page.apply(QStringLiteral("Account 3"), account("c", true)), QString());
  EXPECT_EQ(table.defaultIndex(), 2);
  EXPECT_EQ(table.slot(0).isDefault, 0);
}

TEST(AccountPage, ReopeningASlotKeepsProxyAndRealm) {
  AccountTable table;
  AccountPage page(table);
  ASSERT_EQ(page.apply(QStringLiteral("Account 4"), account("d", true)), QString());
  // open returns exactly what was stored, and applying it back changes neither proxy nor realm.
  const Fields shown = page.open(3);
  EXPECT_EQ(shown, account("d", true));
  ASSERT_EQ(page.apply(QStringLiteral("Account 4"), shown), QString());
  EXPECT_EQ(table.slot(3).proxy, QStringLiteral("proxy.example"));
  EXPECT_EQ(table.slot(3).realm, QStringLiteral("realm.example"));
  // A slot never applied opens as empty fields.
  EXPECT_EQ(page.open(5), Fields{});
}

TEST(AccountPage, OnlyAChangedDefaultAccountAsksForANewRegistration) {
  AccountTable table;
  // Slot 0 is filled through registerCredentials. Adding a non-default account or reapplying
  // unchanged fields does not count as a change, but a new password does.
  table.registerCredentials(
      {QStringLiteral("sip.example"), QStringLiteral("a"), QStringLiteral("pw")},
      [] { return false; });
  AccountPage page(table);
  ASSERT_EQ(page.apply(QStringLiteral("Account 2"), account("b", false)), QString());
  EXPECT_FALSE(page.defaultAccountChanged());
  Fields same = page.open(0);
  ASSERT_EQ(page.apply(QStringLiteral("Account 1"), same), QString());
  EXPECT_FALSE(page.defaultAccountChanged());
  same.password = QStringLiteral("new");
  ASSERT_EQ(page.apply(QStringLiteral("Account 1"), same), QString());
  EXPECT_TRUE(page.defaultAccountChanged());

  AccountPage moved(table);
  // Making another slot the default also counts as a change to the default account.
  ASSERT_EQ(moved.apply(QStringLiteral("Account 2"), account("b", true)), QString());
  EXPECT_TRUE(moved.defaultAccountChanged());
}

}  // namespace
