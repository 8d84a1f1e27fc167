/*
 * Checks trayResponse, which maps a click, whether the app is initialised and whether the window
 * is shown to one response. Before initialisation nothing happens. A press toggles the window, and
 * a double click shows it and hides side windows whether or not it was shown.
 */
#include <gtest/gtest.h>

#include "mainwindow/TrayClicks.h"

namespace {

struct TrayCase {
  TrayClick click;
  bool initialised;
  bool shown;
  TrayResponse response;
};

class TrayClicks : public ::testing::TestWithParam<TrayCase> {};

TEST_P(TrayClicks, Respond) {
  const TrayCase& c = GetParam();
  EXPECT_EQ(trayResponse(c.click, c.initialised, c.shown), c.response);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TrayClicks,
    ::testing::Values(
        TrayCase{TrayClick::LeftPress, true, true, TrayResponse::HideWindowAndSideWindows},
        TrayCase{TrayClick::LeftPress, true, false, TrayResponse::ShowWindow},
        TrayCase{TrayClick::LeftDoubleClick, true, true, TrayResponse::ShowWindowHideSideWindows},
        TrayCase{TrayClick::LeftDoubleClick, true, false, TrayResponse::ShowWindowHideSideWindows},
        TrayCase{TrayClick::LeftPress, false, true, TrayResponse::Nothing},
        TrayCase{TrayClick::LeftDoubleClick, false, false, TrayResponse::Nothing}));

TEST(TrayClicksTwice, HideThenShowAgain) {
  bool shown = true;
  // Feeds each response back in as the shown state: the first press hides the window and the
  // second shows it again.
  for (int click = 0; click < 2; ++click)
    shown = trayResponse(TrayClick::LeftPress, true, shown) == TrayResponse::ShowWindow;
  EXPECT_TRUE(shown);
}

}  // namespace
