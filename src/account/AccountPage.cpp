#include "account/AccountPage.h"

namespace {

const QString kItemPrefix = QStringLiteral("Account ");

bool sameAccount(const AccountRecord& a, const AccountRecord& b) {
  return a.userName == b.userName && a.password == b.password && a.registrar == b.registrar &&
         a.proxy == b.proxy && a.realm == b.realm && a.contact == b.contact;
}

// The table keeps at least one default account: clearing the mark of the
// only default slot, or storing a slot while none is default, is refused.
bool leavesADefault(const AccountTable& accounts, int slot, bool slotIsDefault) {
  if (slotIsDefault) return true;
  for (int i = 0; i < AccountTable::kSlots; ++i)
    if (i != slot && accounts.slot(i).isDefault == 1) return true;
  return false;
}

}  // namespace

AccountPage::AccountPage(AccountTable& accounts)
    : m_accounts(accounts), m_defaultAtStart(defaultAccount()) {}

std::optional<AccountRecord> AccountPage::defaultAccount() const {
  if (const auto index = m_accounts.defaultIndex()) return m_accounts.slot(*index);
  return std::nullopt;
}

std::optional<int> AccountPage::slotOf(const QString& itemText) {
  for (int number = 1; number <= AccountTable::kSlots; ++number)
    if (itemText == kItemPrefix + QString::number(number)) return number - 1;
  return std::nullopt;
}

AccountPage::Fields AccountPage::open(int slot) const {
  const AccountRecord& record = m_accounts.slot(slot);
  Fields fields;
  fields.isDefault = record.isDefault == 1;
  if (record.userName.isEmpty()) return fields;
  fields.userName = record.userName;
  fields.password = record.password;
  fields.contact = record.contact;
  fields.registrar = record.registrar;
  fields.proxy = record.proxy;
  fields.realm = record.realm;
  return fields;
}

QString AccountPage::apply(const QString& itemText, const Fields& fields) {
  if (fields.userName.isEmpty() || fields.password.isEmpty())
    return QStringLiteral("username/password can not be left blank");
  const std::optional<int> slot = slotOf(itemText);
  if (!slot) return QStringLiteral("Please first select an Account");
  // Without a registrar the slot would count as free and could not register.
  const QString registrar = fields.registrar.trimmed();
  if (registrar.isEmpty()) return QStringLiteral("Registrar must not be blank");
  // The server or the user name would not make an address (the blanks are
  // refused above, with this page's own texts).
  const QString problem = accountentry::validate({registrar, fields.userName, fields.password});
  if (!problem.isEmpty()) return problem;
  if (!leavesADefault(m_accounts, *slot, fields.isDefault))
    return QStringLiteral("Atleast one account should be default");

  AccountRecord& record = m_accounts.slot(*slot);
  record.userName = fields.userName;
  record.password = fields.password;
  record.contact = fields.contact;
  record.registrar = registrar;
  record.proxy = fields.proxy.trimmed();
  record.realm = fields.realm.trimmed();
  if (fields.isDefault)
    m_accounts.makeDefault(*slot);
  else
    record.isDefault = 0;
  return {};
}

bool AccountPage::defaultAccountChanged() const {
  const std::optional<AccountRecord> now = defaultAccount();
  if (!now || !m_defaultAtStart) return now.has_value() != m_defaultAtStart.has_value();
  return !sameAccount(*now, *m_defaultAtStart);
}
