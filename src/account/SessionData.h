#pragma once

#include <QString>

#include "account/ProvisioningResult.h"
#include "account/SavedLogin.h"

// The sign-in values and the provisioning the main window keeps for the run.
struct SessionData {
  SavedLogin login;           // save-password flag, reserved string, user name, password
  QString provisioningReply;  // text of the last provisioning reply
  ProvisioningResult provisioning;
  QString readyUserName;  // shown after "Ready : "
  int accountId = -1;     // from dll_registerAccount
};
