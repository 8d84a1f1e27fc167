#pragma once

// What a click on the notification-area icon does to the main window.
enum class TrayClick { LeftPress, LeftDoubleClick };
enum class TrayResponse {
  Nothing,
  HideWindowAndSideWindows,
  ShowWindow,
  ShowWindowHideSideWindows
};

// Nothing happens before the window has finished its start-up.
TrayResponse trayResponse(TrayClick click, bool windowInitialised, bool windowShown);
