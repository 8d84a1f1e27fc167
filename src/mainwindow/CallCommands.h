#pragma once

class CallControl;

// The main window's buttons whose commands belong to call control: keypad,
// dial, hang up, lines, hold, record, auto answer, do not disturb, redial,
// backspace, clear, transfer, conference.
namespace mainwindow {

bool isCallCommand(int controlId);
// Runs that button's command; any other id does nothing.
void runCallCommand(CallControl& calls, int controlId);

}  // namespace mainwindow
