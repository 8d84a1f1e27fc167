#pragma once

#include <QString>

// What a list of numbers (recent calls, contacts) asks of the main window
// to call one of them. UI thread only.
class CallFromListHost {
 public:
  virtual ~CallFromListHost() = default;
  // The selected line carries a call in any of its phases (dialling,
  // offered, busy, connected, answering, ringing or on hold).
  virtual bool selectedLineBusy() const = 0;
  virtual bool isRegistered() const = 0;
  // Shows `number` in the number label and runs the dial command.
  virtual void dialNumber(const QString& number) = 0;
  virtual void showMessage(const QString& text) = 0;
};

// The refusals every list shares: a call already on the selected line, or
// no registration. Shows the message and returns false.
bool mayCallFromList(CallFromListHost& host);
