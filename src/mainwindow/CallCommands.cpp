/*
 * Sends a button's control id to call control: keypad keys and line buttons are recognised by id
 * range, and the other call buttons through a fixed table of id and function pairs. isCallCommand
 * tells whether an id belongs here, and runCallCommand tries keys, then lines, then the table, so
 * an id that none of them match does nothing.
 */
#include "mainwindow/CallCommands.h"

#include "calls/CallControl.h"
#include "mainwindow/MainWindowLayout.h"

namespace mainwindow {

namespace {

// The command is a captureless lambda converted to a plain function pointer, which lets the table
// below be constexpr.
struct Route {
  int controlId;
  void (*command)(CallControl& calls);
};

// Auto answer and do not disturb only flip their flags in the call context; the other entries call
// a dialer or features handler.
constexpr Route kRoutes[] = {
    {kDial, [](CallControl& calls) { calls.dialer().OnDial(); }},
    {kHangUp, [](CallControl& calls) { calls.dialer().OnHangUp(); }},
    {kRedial, [](CallControl& calls) { calls.dialer().OnRedial(); }},
    {kBack, [](CallControl& calls) { calls.dialer().OnBackspace(); }},
    {kClear, [](CallControl& calls) { calls.dialer().OnClearNumber(); }},
    {kAutoAnswer,
     [](CallControl& calls) { calls.context().bAutoAnswer = !calls.context().bAutoAnswer; }},
    {kDoNotDisturb,
     [](CallControl& calls) { calls.context().bDoNotDisturb = !calls.context().bDoNotDisturb; }},
    {kHold, [](CallControl& calls) { calls.features().OnHold(); }},
    {kRecord, [](CallControl& calls) { calls.features().OnRecord(); }},
    {kTransfer, [](CallControl& calls) { calls.features().OnTransferMode(); }},
    {kConference, [](CallControl& calls) { calls.features().OnConference(); }},
};

// A half-open range as long as kKeypadKeys: with twelve characters, kFirstKey + 11 is a key and
// kFirstKey + 12 is not.
bool isKey(int controlId) {
  return controlId >= kFirstKey && controlId < kFirstKey + static_cast<int>(kKeypadKeys.size());
}

// Half-open as well: kLine1 up to kLine1 + kLineButtonTotal - 1.
bool isLine(int controlId) { return controlId >= kLine1 && controlId < kLine1 + kLineButtonTotal; }

// A linear search in which the first matching entry wins; nullptr when the id has no route.
const Route* routeOf(int controlId) {
  for (const Route& route : kRoutes)
    if (route.controlId == controlId) return &route;
  return nullptr;
}

}  // namespace

bool isCallCommand(int controlId) {
  return isKey(controlId) || isLine(controlId) || routeOf(controlId);
}

void runCallCommand(CallControl& calls, int controlId) {
  // The id's offset from kFirstKey indexes the key characters, so kFirstKey + 10 passes the
  // character at index 10.
  if (isKey(controlId))
    return calls.dialer().OnKeypadKey(
        QLatin1Char(kKeypadKeys[static_cast<size_t>(controlId - kFirstKey)]));
  // Line indexes start at zero: kLine1 + 2 selects line index 2.
  if (isLine(controlId)) return calls.lineSelector().OnLineButton(controlId - kLine1);
  if (const Route* route = routeOf(controlId)) route->command(calls);
}

}  // namespace mainwindow
