#pragma once

#include <QObject>

#include "engine/EngineCallbacks.h"
#include "engine/RegistrationState.h"

// Receives the engine's events on the UI thread, one at a time, in the order
// the engine sent them.
class EngineEventHandler {
 public:
  virtual ~EngineEventHandler() = default;
  virtual void applyRegistration(const RegistrationOutcome& outcome) = 0;
  virtual void onCallState(int callId, int callState) = 0;
  virtual void onCallIncoming(int callId, const QByteArray& remoteUri) = 0;
  // Only from an engine library that has the optional entry points.
  virtual void onCallEndReason(int, int, const QByteArray&) {}
  virtual void onTransferState(int, int) {}
};

// Carries each engine callback to the UI thread as one queued unit. The
// registration flags are set on the engine thread before the unit is
// queued, so a UI thread that waits on them sees the result at once.
// Create it on the UI thread; it installs itself as the callbacks' sink.
class EngineEventQueue : public QObject, public EngineEventSink {
  Q_OBJECT
 public:
  EngineEventQueue(RegistrationState& state, EngineEventHandler& handler);
  ~EngineEventQueue() override;

  void onRegistrationState(int accountId, int sipStatus) override;
  void onCallState(int callId, int callState) override;
  void onCallIncoming(int callId, const QByteArray& remoteUri) override;
  void onDtmfDigit(int callId, int digit) override;
  void onCallHoldConfirm(int value) override;
  void onCallEndReason(int callId, int sipStatus, const QByteArray& reasonPhrase) override;
  void onTransferState(int callId, int transferState) override;

 private:
  template <typename Unit>
  void queue(Unit unit);

  RegistrationState& m_state;
  EngineEventHandler& m_handler;
};
