#pragma once

#include <QObject>

#include "engine/EngineCallbacks.h"

// Receives the engine's events on the UI thread, one at a time, in the order
// the engine sent them.
class EngineEventHandler {
 public:
  virtual ~EngineEventHandler() = default;
  virtual void onRegistrationState(int sipStatus) = 0;
  virtual void onCallState(int callId, int callState) = 0;
  virtual void onCallIncoming(int callId, const QByteArray& remoteUri) = 0;
  // Only from an engine library that has the optional entry points.
  virtual void onCallEndReason(int, int, const QByteArray&) {}
  virtual void onTransferState(int, int) {}
  virtual void onRegistrationReason(const QByteArray&) {}
};

// Carries each engine callback to the UI thread as one queued unit, copies
// of the values only: everything an event means is decided there. After
// each unit the waits in progress (eventwait) test their conditions again.
// Create it on the UI thread; it installs itself as the callbacks' sink.
class EngineEventQueue : public QObject, public EngineEventSink {
  Q_OBJECT
 public:
  explicit EngineEventQueue(EngineEventHandler& handler);
  ~EngineEventQueue() override;

  void onRegistrationState(int accountId, int sipStatus) override;
  void onCallState(int callId, int callState) override;
  void onCallIncoming(int callId, const QByteArray& remoteUri) override;
  void onDtmfDigit(int callId, int digit) override;
  void onCallHoldConfirm(int value) override;
  void onCallEndReason(int callId, int sipStatus, const QByteArray& reasonPhrase) override;
  void onTransferState(int callId, int transferState) override;
  void onRegistrationReason(int accountId, int sipStatus, const QByteArray& reason) override;

 private:
  template <typename Unit>
  void queue(Unit unit);

  EngineEventHandler& m_handler;
};
