/*
 * Checks LineRecord's helpers. durationText formats seconds as zero-padded hours, minutes and
 * seconds, and clearCall resets a line once its call ends.
 */
#include <gtest/gtest.h>

#include "calls/LineRecord.h"

namespace {

struct DurationCase {
  int seconds;
  const char* text;
};

class Duration : public ::testing::TestWithParam<DurationCase> {};

TEST_P(Duration, IsHoursMinutesSecondsOfTwoDigitsAtLeast) {
  EXPECT_EQ(durationText(GetParam().seconds), QString::fromUtf8(GetParam().text));
}

// For example, 3725 seconds is 1 hour, 2 minutes and 5 seconds, giving 01:02:05. 360000 seconds is
// 100 hours, so the hours field widens to three digits.
INSTANTIATE_TEST_SUITE_P(
    Seconds, Duration,
    ::testing::Values(DurationCase{0, "00:00:00"}, DurationCase{59, "00:00:59"},
                      DurationCase{60, "00:01:00"}, DurationCase{3599, "00:59:59"},
                      DurationCase{3600, "01:00:00"}, DurationCase{3725, "01:02:05"},
                      DurationCase{360000, "100:00:00"}));

TEST(LineRecord, EndedCallKeepsOnlyTheRedialNumberAndMark) {
  LineRecord line;
  // Every field gets a non-default value, so any field that clearCall misses shows up.
  line.bConnected = line.bBusy = line.bOnHold = line.bTransferring = line.bInConference = true;
  line.nCallId = 4;
  line.nTransferCallId = 5;
  line.strDialedNumber = QStringLiteral("100");
  line.strCallerNumber = line.strTransferStatus = line.strDuration = line.strRate =
      QStringLiteral("x");
  line.strStatus = QStringLiteral("Connected...");
  line.nSeconds = 9;
  line.nTimerId = 4000;
  line.chCallType = 'C';
  line.bCanRedial = true;

  line.clearCall();

  // Only the dialled number and the redial mark survive, so Redial can still call 100.
  EXPECT_EQ(line.strDialedNumber, QStringLiteral("100"));
  EXPECT_TRUE(line.bCanRedial);
  EXPECT_FALSE(line.hasCall());
  EXPECT_FALSE(line.bOnHold || line.bTransferring || line.bInConference);
  EXPECT_EQ(line.nCallId, -1);
  EXPECT_EQ(line.nTransferCallId, -1);
  EXPECT_TRUE(line.strCallerNumber.isEmpty() && line.strTransferStatus.isEmpty() &&
              line.strDuration.isEmpty() && line.strRate.isEmpty());
  EXPECT_EQ(line.strStatus, QStringLiteral("Ready To Call..."));
  EXPECT_EQ(line.nSeconds, 0);
  EXPECT_EQ(line.nTimerId, 0);
  EXPECT_EQ(line.chCallType, 0);
}

TEST(LineRecord, NoLineCarriesANegativeCallId) {
  LineRecord idle;
  // A call id of -1 marks no call, so an idle line whose ids are -1 must not match it.
  EXPECT_FALSE(idle.carries(-1));
  EXPECT_FALSE(idle.hasTransferCall(-1));
  idle.nCallId = 3;
  EXPECT_TRUE(idle.carries(3));
}

}  // namespace
