/*
 * Watches call events to offer a desktop notice for a ringing call and to take it down again.
 * callIncoming shows a notice only for a ringing line, outside do-not-disturb, when auto answer
 * will not take it and the window is not active; callState withdraws it once the call connects or
 * disconnects. The notice's answer and reject come back through the actions set in the
 * constructor.
 */
#include "app/IncomingCallAlert.h"

#include "app/CallNotifications.h"
#include "calls/CallControl.h"
#include "engine/EngineLibrary.h"

IncomingCallAlert::IncomingCallAlert(CallControl& calls, EngineLibrary& engine,
                                     CallNotifications& notifications, Window window)
    : m_calls(calls),
      m_engine(engine),
      m_notifications(notifications),
      m_window(std::move(window)) {
  m_notifications.setActions(
      {[this](int callId) { answer(callId); }, [this](int callId) { reject(callId); }});
}

// Actions are cleared first so no notice can reach this object while it is being destroyed.
IncomingCallAlert::~IncomingCallAlert() {
  m_notifications.setActions({});
  for (int callId : m_shown) m_notifications.withdraw(callId);
}

int IncomingCallAlert::ringingLine(int callId) const {
  const CallContext& context = m_calls.context();
  const int line = context.lineOfCall(callId);
  if (line < 0) return -1;
  const LineRecord& record = context.lines[static_cast<size_t>(line)];
  return record.bIncoming && !record.bConnected ? line : -1;
}

// Call control has placed the call and read the caller's number by now.
void IncomingCallAlert::callIncoming(int callId, const QByteArray&) {
  const CallContext& context = m_calls.context();
  const int line = ringingLine(callId);
  if (line < 0 || context.bDoNotDisturb) return;
  // Auto answer takes the call on the current line, so a notice would only be stale.
  if (context.bAutoAnswer && line == context.nCurrentLine) return;
  if (m_window.isActive && m_window.isActive()) return;
  m_shown.insert(callId);
  m_notifications.showIncomingCall(callId,
                                   context.lines[static_cast<size_t>(line)].strCallerNumber);
}

void IncomingCallAlert::callState(int callId, int state) {
  if (state != CallControl::kConnected && state != CallControl::kDisconnected) return;
  // Only calls that got a notice are withdrawn.
  if (m_shown.erase(callId) != 0) m_notifications.withdraw(callId);
}

void IncomingCallAlert::answer(int callId) {
  // The notice can outlive the ring, so the line is looked up again.
  const int line = ringingLine(callId);
  if (line < 0) return;
  if (m_window.bringToFront) m_window.bringToFront();
  CallContext& context = m_calls.context();
  if (line != context.nCurrentLine) {
    m_calls.lineSelector().OnLineButton(line);
    if (context.bAutoAnswer) return;  // selecting the line has answered it
  }
  m_calls.dialer().OnDial();
}

void IncomingCallAlert::reject(int callId) {
  // A call that has stopped ringing is left alone.
  if (ringingLine(callId) >= 0) m_engine.releaseCall(callId);
}
