#pragma once

#include <QString>
#include <array>
#include <functional>
#include <optional>

// One SIP account slot of the account table.
struct AccountRecord {
  QString userName;
  QString password;
  QString contact;
  QString registrar;
  QString proxy;
  QString realm;
  int isDefault = 0;

  // A slot is free when it has no registrar.
  bool isFree() const { return registrar.isEmpty(); }
};

// The eight account slots the settings window holds for the whole run; they
// start empty and are never written to disk.
class AccountTable {
 public:
  static constexpr int kSlots = 8;

  struct Credentials {
    QString registrar;
    QString userName;
    QString password;
  };
  enum class RegisterResult { Registered, Cancelled };

  AccountRecord& slot(int index) { return m_slots.at(static_cast<size_t>(index)); }
  const AccountRecord& slot(int index) const { return m_slots.at(static_cast<size_t>(index)); }

  // The first slot whose default mark is 1.
  std::optional<int> defaultIndex() const;
  std::optional<int> firstFree() const;
  std::optional<int> find(const Credentials& credentials) const;
  void makeDefault(int index);

  // The manual account entry: the default moves to a slot holding these
  // credentials, or to a free slot that receives them; with every slot
  // taken, `confirmOverwrite` decides whether the default slot is
  // overwritten.
  RegisterResult registerCredentials(const Credentials& credentials,
                                     const std::function<bool()>& confirmOverwrite);

 private:
  void assign(int index, const Credentials& credentials);

  std::array<AccountRecord, kSlots> m_slots;
};

namespace accountentry {
inline const QString kServerNotAnAddressText = QStringLiteral(
    "SIP IP/Domain must be a server name or address, without \"sip:\", \"@\" or spaces");
// The message that refuses a manual entry, or an empty text when it is
// complete. The server (already trimmed by the window) is checked first.
QString validate(const AccountTable::Credentials& credentials);
// A user name goes into "sip:user@server" too: none of the characters that
// would end or change that address.
bool isValidUserName(const QString& userName);
}  // namespace accountentry
