/*
 * Decides the encryption plan from a parsed provisioning reply: chooseScheme picks the scheme, and
 * planEncryption copies only the key numbers or old-key bytes that scheme uses, leaving the rest
 * zeroed or empty.
 */
#include "account/ProvisioningEncryption.h"

namespace {

EncryptionScheme chooseScheme(const ProvisioningResult& result) {
  if (!result.vpnOn) return EncryptionScheme::Off;
  if (result.newKey == QStringLiteral("off")) return EncryptionScheme::OldKey;
  // The order matters: vpn off beats any newkey and "off" beats the dash count, so "123-456" gives
  // TwoKeys and "123" gives NoCall.
  if (result.newKeyDashes == 2) return EncryptionScheme::ThreeKeys;
  if (result.newKeyDashes == 1) return EncryptionScheme::TwoKeys;
  return EncryptionScheme::NoCall;
}

}  // namespace

EncryptionPlan planEncryption(const ProvisioningResult& result) {
  EncryptionPlan plan;
  plan.scheme = chooseScheme(result);
  if (plan.scheme == EncryptionScheme::ThreeKeys || plan.scheme == EncryptionScheme::TwoKeys) {
    plan.keyNumbers = result.keyNumbers;
    plan.prefixNumbers = result.prefixNumbers;
  }
  if (plan.scheme == EncryptionScheme::OldKey) plan.oldKey = result.oldKeyBytes;
  return plan;
}
