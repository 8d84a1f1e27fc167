/*
 * Tests AccountTable, a fixed set of kSlots account slots where at most one slot carries the
 * default mark, and the entry check accountentry::validate. Registering credentials does one of
 * three things. If a slot already holds identical values, only the mark moves there. Otherwise a
 * free slot is filled. If the table is full, a callback asks whether to overwrite the marked slot,
 * or slot 0 when nothing is marked. Tests pass neverAsked wherever that question must not come,
 * then read results back through slot() and defaultIndex(); defaultIndex() is empty while no slot
 * is marked.
 */
#include <gtest/gtest.h>

#include "account/AccountTable.h"

namespace {

using Credentials = AccountTable::Credentials;
using Result = AccountTable::RegisterResult;

// Builds distinct credentials from n: 3 gives registrar sip3.example, user user3 and password
// pin3, so tests can tell slots apart by user name alone.
Credentials credentials(int n) {
  return {QStringLiteral("sip%1.example").arg(n), QStringLiteral("user%1").arg(n),
          QStringLiteral("pin%1").arg(n)};
}

// Used as the overwrite callback wherever a free or matching slot must be found; answering false
// after ADD_FAILURE means a wrongly asked question also leaves the table as it was.
bool neverAsked() {
  ADD_FAILURE() << "overwrite question asked";
  return false;
}

// Fills every slot with credentials 0 through kSlots - 1. ASSERT_EQ in a void helper returns only
// from fill, so the calling test keeps running after a failed fill.
void fill(AccountTable& table) {
  for (int i = 0; i < AccountTable::kSlots; ++i)
    ASSERT_EQ(table.registerCredentials(credentials(i), neverAsked), Result::Registered);
}

TEST(AccountTable, FirstRegistrationFillsSlotZeroAsDefault) {
  AccountTable table;
  EXPECT_FALSE(table.defaultIndex());
  ASSERT_EQ(table.registerCredentials(credentials(1), neverAsked), Result::Registered);
  EXPECT_EQ(table.defaultIndex(), 0);
  EXPECT_EQ(table.slot(0).registrar, QStringLiteral("sip1.example"));
  EXPECT_EQ(table.slot(0).userName, QStringLiteral("user1"));
  EXPECT_EQ(table.slot(0).password, QStringLiteral("pin1"));
}

// Values already held are not stored twice: the mark moves back to slot 0, slot 1 keeps user2 with
// isDefault 0, and slot 2 stays free.
TEST(AccountTable, SameValuesAgainOnlyMoveTheDefaultMark) {
  AccountTable table;
  table.registerCredentials(credentials(1), neverAsked);
  table.registerCredentials(credentials(2), neverAsked);
  EXPECT_EQ(table.defaultIndex(), 1);
  table.registerCredentials(credentials(1), neverAsked);
  EXPECT_EQ(table.defaultIndex(), 0);
  EXPECT_EQ(table.slot(1).isDefault, 0);
  EXPECT_EQ(table.slot(1).userName, QStringLiteral("user2"));
  EXPECT_TRUE(table.slot(2).isFree());
}

// user1 and USER1 count as different accounts, so the second registration takes slot 1 instead of
// moving the mark back to slot 0.
TEST(AccountTable, MatchingIsCaseSensitive) {
  AccountTable table;
  table.registerCredentials(credentials(1), neverAsked);
  Credentials upper = credentials(1);
  upper.userName = upper.userName.toUpper();
  table.registerCredentials(upper, neverAsked);
  EXPECT_EQ(table.defaultIndex(), 1);
}

// With every slot taken, a false answer returns Cancelled and leaves all slot contents and the
// mark where they were.
TEST(AccountTable, FullTableCancelKeepsEverySlot) {
  AccountTable table;
  fill(table);
  const int current = table.defaultIndex().value();
  EXPECT_EQ(table.registerCredentials(credentials(99), [] { return false; }), Result::Cancelled);
  for (int i = 0; i < AccountTable::kSlots; ++i)
    EXPECT_EQ(table.slot(i).userName, credentials(i).userName);
  EXPECT_EQ(table.defaultIndex(), current);
}

// Re-registering credentials(3) moves the mark to slot 3, so a yes overwrites slot 3 alone and the
// mark stays there.
TEST(AccountTable, FullTableOkOverwritesOnlyTheDefaultSlot) {
  AccountTable table;
  fill(table);
  table.registerCredentials(credentials(3), neverAsked);  // default is slot 3
  EXPECT_EQ(table.registerCredentials(credentials(99), [] { return true; }), Result::Registered);
  EXPECT_EQ(table.defaultIndex(), 3);
  EXPECT_EQ(table.slot(3).userName, QStringLiteral("user99"));
  for (int i : {0, 1, 2, 4, 5, 6, 7}) EXPECT_EQ(table.slot(i).userName, credentials(i).userName);
}

// With no default mark (the account page can clear it), a new account goes
// to a free slot, not over slot 0's account; a full table still asks.
TEST(AccountTable, WithoutADefaultANewAccountNeverOverwritesAnother) {
  AccountTable table;
  table.registerCredentials(credentials(1), neverAsked);
  table.slot(0).isDefault = 0;
  table.registerCredentials(credentials(2), neverAsked);
  EXPECT_EQ(table.slot(0).userName, QStringLiteral("user1"));
  EXPECT_EQ(table.defaultIndex(), 1);

  // With no mark again, credentials matching slot 0 only mark slot 0 instead of filling slot 2.
  table.slot(1).isDefault = 0;
  table.registerCredentials(credentials(1), neverAsked);
  EXPECT_EQ(table.defaultIndex(), 0);

  AccountTable full;
  fill(full);
  // A full table with no mark still asks. A no leaves the table unmarked, and a yes overwrites
  // slot 0 and marks it.
  full.slot(full.defaultIndex().value()).isDefault = 0;
  EXPECT_EQ(full.registerCredentials(credentials(99), [] { return false; }), Result::Cancelled);
  EXPECT_FALSE(full.defaultIndex());
  EXPECT_EQ(full.registerCredentials(credentials(99), [] { return true; }), Result::Registered);
  EXPECT_EQ(full.defaultIndex(), 0);
  EXPECT_EQ(full.slot(0).userName, QStringLiteral("user99"));
}

// Overwriting replaces the whole record, so proxy, realm and contact set on the old account come
// back empty.
TEST(AccountTable, AnOverwrittenSlotKeepsNothingOfTheAccountItHeld) {
  AccountTable full;
  fill(full);
  const int target = full.defaultIndex().value();
  full.slot(target).proxy = QStringLiteral("proxy.old.example");
  full.slot(target).realm = QStringLiteral("old.example");
  full.slot(target).contact = QStringLiteral("old contact");
  ASSERT_EQ(full.registerCredentials(credentials(99), [] { return true; }), Result::Registered);
  const AccountRecord& record = full.slot(target);
  EXPECT_EQ(record.userName, QStringLiteral("user99"));
  EXPECT_TRUE(record.proxy.isEmpty());
  EXPECT_TRUE(record.realm.isEmpty());
  EXPECT_TRUE(record.contact.isEmpty());
  EXPECT_EQ(full.defaultIndex(), target);
}

struct EntryCase {
  Credentials entry;
  const char* message;
};

constexpr const char* kNotAnAddress =
    "SIP IP/Domain must be a server name or address, without \"sip:\", \"@\" or spaces";

class AccountEntryValidation : public ::testing::TestWithParam<EntryCase> {};

TEST_P(AccountEntryValidation, ServerIsCheckedFirst) {
  EXPECT_EQ(accountentry::validate(GetParam().entry), QString::fromUtf8(GetParam().message));
}

// Each entry yields exactly one message, and an empty message means accepted. A blank server is
// reported before blank user or password. {"SIP:s", "", ""} still gets the address message, so the
// server's form is checked before the blank user and password. Once the server passes, a user name
// with @ or whitespace is refused.
INSTANTIATE_TEST_SUITE_P(
    Entries, AccountEntryValidation,
    ::testing::Values(
        EntryCase{{"", "", ""}, "SIP IP/Domain must not be blank"},
        EntryCase{{"", "u", "p"}, "SIP IP/Domain must not be blank"},
        EntryCase{{"s", "", "p"}, "User Name and Password must Not be blank"},
        EntryCase{{"s", "u", ""}, "User Name and Password must Not be blank"},
        EntryCase{{"s", "u", "p"}, ""}, EntryCase{{"sip:s", "u", "p"}, kNotAnAddress},
        EntryCase{{"SIP:s", "", ""}, kNotAnAddress}, EntryCase{{"u@s", "u", "p"}, kNotAnAddress},
        EntryCase{{"s x", "u", "p"}, kNotAnAddress}, EntryCase{{"s\tx", "u", "p"}, kNotAnAddress},
        EntryCase{{"sipserver.example", "u", "p"}, ""}, EntryCase{{"127.0.0.1:5060", "u", "p"}, ""},
        // The user name goes into the address as well.
        EntryCase{{"s", "u@t", "p"}, "Invalid Username"},
        EntryCase{{"s", "u v", "p"}, "Invalid Username"},
        EntryCase{{"s", "u\nv", "p"}, "Invalid Username"}));

}  // namespace
