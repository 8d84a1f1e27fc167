#pragma once

#include <string>
#include <vector>

#include "OperatorDatabase.h"

// The sandbox's prepaid plan: every subscriber starts with a demo credit and
// pays per started minute of each answered call they place.
struct Tariff {
  long long creditCents = 1000;
  long long centsPerMinute = 10;
};

// Whole seconds of an answered call that has ended, rounded up; 0 for an
// unanswered call or one still going on.
long long billedSeconds(const CallRecord& call);
long long callCostCents(const CallRecord& call, const Tariff& tariff);
// What is left of the credit, never below zero.
long long remainingCreditCents(const std::vector<CallRecord>& calls, const Tariff& tariff);
// 990 -> "9.90"
std::string formatMoney(long long cents);
