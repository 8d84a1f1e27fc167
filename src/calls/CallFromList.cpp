/*
 * Refuses a call from a list, showing why, when the selected line is busy (checked first) or the
 * phone is unregistered.
 */
#include "calls/CallFromList.h"

bool mayCallFromList(CallFromListHost& host) {
  if (host.selectedLineBusy()) {
    host.showMessage(QStringLiteral("Multiple calls are not allowed in the application"));
    return false;
  }
  if (!host.isRegistered()) {
    host.showMessage(QStringLiteral("You are not Registered"));
    return false;
  }
  return true;
}
