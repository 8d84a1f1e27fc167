#pragma once

#include <QString>
#include <optional>

#include "account/AccountTable.h"

// The account list page's logic over the account table: one slot at a time,
// chosen by the settings tree's "Account 1" ... "Account 8". UI thread only.
class AccountPage {
 public:
  // What the page's edits and "Default" box hold.
  struct Fields {
    QString userName;
    QString password;
    QString contact;
    QString registrar;
    QString proxy;
    QString realm;
    bool isDefault = false;

    bool operator==(const Fields&) const = default;
  };

  explicit AccountPage(AccountTable& accounts);

  // "Account 3" gives slot 2; any other text none.
  static std::optional<int> slotOf(const QString& itemText);
  // The slot behind the item, with its proxy and realm (applying again must
  // not lose them); empty fields for a slot without a user name.
  Fields open(int slot) const;
  // Stores the fields in the item's slot. The refusal message, or an empty
  // text when stored. A refused apply leaves the table unchanged.
  QString apply(const QString& itemText, const Fields& fields);
  // Whether the default account differs from the one the page started
  // with: only then must the registration restart.
  bool defaultAccountChanged() const;

 private:
  std::optional<AccountRecord> defaultAccount() const;

  AccountTable& m_accounts;
  std::optional<AccountRecord> m_defaultAtStart;
};
