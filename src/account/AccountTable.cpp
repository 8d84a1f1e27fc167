#include "account/AccountTable.h"

#include <QRegularExpression>

std::optional<int> AccountTable::defaultIndex() const {
  for (int i = 0; i < kSlots; ++i)
    if (slot(i).isDefault == 1) return i;
  return std::nullopt;
}

std::optional<int> AccountTable::firstFree() const {
  for (int i = 0; i < kSlots; ++i)
    if (slot(i).isFree()) return i;
  return std::nullopt;
}

std::optional<int> AccountTable::find(const Credentials& credentials) const {
  for (int i = 0; i < kSlots; ++i) {
    const AccountRecord& record = slot(i);
    if (record.registrar == credentials.registrar && record.userName == credentials.userName &&
        record.password == credentials.password)
      return i;
  }
  return std::nullopt;
}

void AccountTable::makeDefault(int index) {
  for (int i = 0; i < kSlots; ++i) slot(i).isDefault = i == index ? 1 : 0;
}

// A new account in the slot: nothing of the account it held (its proxy,
// realm or contact) stays to be used with the new one.
void AccountTable::assign(int index, const Credentials& credentials) {
  AccountRecord& record = slot(index);
  const int isDefault = record.isDefault;
  record = AccountRecord{};
  record.registrar = credentials.registrar;
  record.userName = credentials.userName;
  record.password = credentials.password;
  record.isDefault = isDefault;
}

// A slot that holds these credentials, then a free slot; only a full table
// overwrites, after asking: the default slot, or slot 0 when none is
// default (never another account silently).
AccountTable::RegisterResult AccountTable::registerCredentials(
    const Credentials& credentials, const std::function<bool()>& confirmOverwrite) {
  if (const auto match = find(credentials)) {
    makeDefault(*match);
    return RegisterResult::Registered;
  }
  if (const auto free = firstFree()) {
    assign(*free, credentials);
    makeDefault(*free);
    return RegisterResult::Registered;
  }
  if (!confirmOverwrite()) return RegisterResult::Cancelled;
  const int target = defaultIndex().value_or(0);
  assign(target, credentials);
  makeDefault(target);
  return RegisterResult::Registered;
}

namespace accountentry {
QString validate(const AccountTable::Credentials& credentials) {
  if (credentials.registrar.isEmpty()) return QStringLiteral("SIP IP/Domain must not be blank");
  // The server goes into "sip:user@server": a scheme, a user part or a
  // space would make another address of it.
  const QString& server = credentials.registrar;
  if (server.startsWith(QStringLiteral("sip:"), Qt::CaseInsensitive) ||
      server.contains(QLatin1Char('@')) ||
      server.contains(QRegularExpression(QStringLiteral("\\s"))))
    return kServerNotAnAddressText;
  if (credentials.userName.isEmpty() || credentials.password.isEmpty())
    return QStringLiteral("User Name and Password must Not be blank");
  if (!isValidUserName(credentials.userName)) return QStringLiteral("Invalid Username");
  return {};
}

bool isValidUserName(const QString& userName) {
  static const QString forbidden = QStringLiteral("\\><\":[]{}|`@^ ");
  for (QChar c : userName)
    if (forbidden.contains(c) || c.category() == QChar::Other_Control) return false;
  return true;
}
}  // namespace accountentry
