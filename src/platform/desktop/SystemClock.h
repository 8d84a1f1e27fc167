/*
 * Reports the current local date and time from the system clock.
 */
#pragma once

#include "platform/Services.h"

class SystemClock : public ClockService {
 public:
  QDateTime now() const override { return QDateTime::currentDateTime(); }
};
