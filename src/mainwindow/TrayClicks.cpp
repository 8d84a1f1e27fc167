/*
 * Once start-up is done, a double click shows the window and hides the side windows. A press
 * toggles whether the window is shown.
 */
#include "mainwindow/TrayClicks.h"

TrayResponse trayResponse(TrayClick click, bool windowInitialised, bool windowShown) {
  if (!windowInitialised) return TrayResponse::Nothing;
  if (click == TrayClick::LeftDoubleClick) return TrayResponse::ShowWindowHideSideWindows;
  return windowShown ? TrayResponse::HideWindowAndSideWindows : TrayResponse::ShowWindow;
}
