#pragma once

#include <QString>
#include <functional>
#include <set>

#include "app/CallObserver.h"

class CallControl;
class CallNotifications;
class EngineLibrary;

// Tells the desktop of a ringing call while the main window is not the
// active one, and answers or rejects it from the notice. Nothing is shown
// under "Do not disturb" (the call is released at once) or when auto
// answer takes the call. UI thread only.
class IncomingCallAlert : public CallObserver {
 public:
  struct Window {
    std::function<bool()> isActive;
    std::function<void()> bringToFront;
  };

  IncomingCallAlert(CallControl& calls, EngineLibrary& engine, CallNotifications& notifications,
                    Window window);
  ~IncomingCallAlert() override;

  void callIncoming(int callId, const QByteArray& remoteUri) override;
  void callState(int callId, int state) override;

  // The notice's actions: the dial command answers the call on its line; a
  // rejected call is released.
  void answer(int callId);
  void reject(int callId);

 private:
  // The line that offers `callId` and has not connected it, or -1.
  int ringingLine(int callId) const;

  CallControl& m_calls;
  EngineLibrary& m_engine;
  CallNotifications& m_notifications;
  Window m_window;
  std::set<int> m_shown;
};
