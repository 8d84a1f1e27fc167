/*
 * Turns call records into billed seconds, cost per started minute and remaining prepaid credit,
 * and prints cents as money. Each step builds on the one before.
 */
#include "Billing.h"

#include <cmath>
#include <cstdio>

long long billedSeconds(const CallRecord& call) {
  if (!call.answered || !call.endSeconds || *call.endSeconds < call.startSeconds) return 0;
  return static_cast<long long>(std::ceil(*call.endSeconds - call.startSeconds));
}

long long callCostCents(const CallRecord& call, const Tariff& tariff) {
  // 61 seconds gives (61+59)/60 = 2 minutes, and 0 seconds gives 0.
  long long startedMinutes = (billedSeconds(call) + 59) / 60;
  return startedMinutes * tariff.centsPerMinute;
}

long long remainingCreditCents(const std::vector<CallRecord>& calls, const Tariff& tariff) {
  long long credit = tariff.creditCents;
  for (const auto& call : calls) credit -= callCostCents(call, tariff);
  return credit < 0 ? 0 : credit;
}

std::string formatMoney(long long cents) {
  char text[32];
  std::snprintf(text, sizeof text, "%lld.%02lld", cents / 100, cents % 100);
  return text;
}
