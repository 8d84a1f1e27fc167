#pragma once

#include <QByteArray>
#include <array>

#include "account/ProvisioningResult.h"

// Which encryption calls the engine start-up makes, decided from the
// provisioning reply alone so that it can be checked without an engine.
enum class EncryptionScheme {
  // dll_setSIPEncryptionConfiguration2(0, "") and
  // dll_setRTPEncryptionConfiguration with all zeros.
  Off,
  // dll_new_setSIPEncryptionConfiguration and
  // dll_set_new_RTPEncryptionConfiguration with three key numbers.
  ThreeKeys,
  // dll_setSIPEncryptionConfiguration and dll_setRTPEncryptionConfiguration
  // with two key numbers.
  TwoKeys,
  // vpn on with a newkey that has neither one nor two dashes: no call at all.
  NoCall,
  // dll_setRTPEncryptionConfiguration with all zeros, then
  // dll_setSIPEncryptionConfiguration2 and dll_setRTPEncryptionConfiguration2
  // switched on with the old key bytes.
  OldKey,
};

struct EncryptionPlan {
  EncryptionScheme scheme = EncryptionScheme::Off;
  std::array<int, 3> keyNumbers{};     // K1, K2, K3 in newkey order
  std::array<int, 3> prefixNumbers{};  // P1, P2, P3 in prefix order
  QByteArray oldKey;                   // for OldKey

  bool operator==(const EncryptionPlan&) const = default;
};

EncryptionPlan planEncryption(const ProvisioningResult& result);
