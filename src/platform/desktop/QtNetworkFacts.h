/*
 * Declares the network facts read from Qt's interface list.
 */
#pragma once

#include "platform/Services.h"

class QtNetworkFacts : public NetworkFacts {
 public:
  bool internetReachable() const override;
  QByteArray firstHardwareAddress() const override;
};
