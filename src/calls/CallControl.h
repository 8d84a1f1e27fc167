#pragma once

#include <QByteArray>

#include "calls/CallContext.h"
#include "calls/CallFeatures.h"
#include "calls/Dialer.h"
#include "calls/LineSelector.h"

struct Services;
struct SessionData;
class CallEndHooks;
class CallView;
class EngineLibrary;

// The main window's call control: owns the four lines and the call flags,
// moves each line through the engine's call states, and runs the dialling
// and line commands on the same records. Engine events arrive here on the
// UI thread, one at a time (see EngineEventQueue). UI thread only.
class CallControl {
 public:
  // Engine call state codes.
  enum State { kCalling = 1, kIncoming, kRinging, kAnswering, kConnected, kDisconnected };

  CallControl(EngineLibrary& engine, Services& services, const SessionData& session, CallView& view,
              CallEndHooks& endHooks);

  // Every line idle, Line 1 selected, not registered, no auto answer, do not
  // disturb, transfer mode or conference; the timers stopped.
  void resetCallDisplay();

  // False when an exception stopped the steps or the internet is not
  // reachable (the event is applied all the same).
  bool OnCallState(int callId, int state);
  void OnCallIncoming(int callId, const QByteArray& remoteUri);
  // Optional engine events: why a call failed (before its state 6), and the
  // progress of a transfer this side asked for.
  void OnCallEndReason(int callId, int sipStatus, const QByteArray& reasonPhrase);
  void OnTransferState(int callId, int transferState);
  // Any timer the view runs for the call logic.
  void OnTimer(int timerId);

  CallContext& context() { return m_context; }
  const CallContext& context() const { return m_context; }
  Dialer& dialer() { return m_dialer; }
  CallFeatures& features() { return m_features; }
  LineSelector& lineSelector() { return m_lineSelector; }

 private:
  void applyCallState(int callId, int state);
  void onCalling(int callId);
  void onIncoming(int callId);
  void onRinging(int callId);
  void onAnswering(int callId);
  void onConnected(int callId);
  void onDisconnected(int callId);
  void endCall(int callId);

  void completeTransfer(LineRecord& line);
  void failTransfer(LineRecord& line);
  void showLineTransferStatus(int line, const QString& status);
  void connectSelectedLine();
  void connectOtherLine(int line);
  void endSelectedLineCall();
  void endOtherLineCall(int line);
  void afterLineCallEnded();
  void leaveConferenceAfterCallEnded(int endedLine);
  void endConference();
  void removeFromConferenceLabel(int line);

  void OnRingTimer();
  void OnCallTimer(int line);
  void OnDisconnectPause();
  void finishDisconnection();

  void setSelectedStatus(const QString& status);
  int firstFreeLine() const;
  void startCallTimer(int line);
  void stopCallTimer(int line);
  void holdCall(int line);

  EngineLibrary& m_engine;
  Services& m_services;
  const SessionData& m_session;
  CallView& m_view;
  CallEndHooks& m_endHooks;
  CallContext m_context;
  // Before the dialer, which uses it; it keeps a reference to the line
  // selector for later.
  CallFeatures m_features;
  Dialer m_dialer;
  LineSelector m_lineSelector;
};
