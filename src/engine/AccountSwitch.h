#pragma once

#include <QString>

#include "account/ProvisioningResult.h"

class EngineLibrary;

// The account a switch registers: one slot of the account table. The slot's
// registrar replaces the provisioned one for the rest of the run (calls go
// there too); its proxy replaces the provisioned proxy when it is set.
struct AccountTarget {
  QString registrar;
  QString userName;
  QString password;
  QString proxy;
  QString realm;

  bool operator==(const AccountTarget&) const = default;
};

// Brings the engine down and up again with another account: dll_shutdown,
// dll_init with the provisioned numbers, the provisioned encryption again,
// dll_registerAccount, the callbacks and the codec order. A second start
// after a shutdown must initialise again, or the engine stays down. UI
// thread only.
namespace accountswitch {

// The account id dll_registerAccount returned (-1 without an engine).
int restartWith(EngineLibrary& engine, const ProvisioningResult& provisioning,
                const AccountTarget& target);

// Why a registration was refused, as the user reads it; `sipStatus` 0 means
// that no answer came within the wait.
QString refusalText(int sipStatus);

}  // namespace accountswitch
