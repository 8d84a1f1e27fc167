/*
 * Carries engine callbacks from the engine thread to this object's thread. Each callback becomes a
 * queued unit that holds copies of the event's values, calls the handler there and then wakes the
 * event waits.
 */
#include "engine/EngineEventQueue.h"

#include "platform/EventWait.h"

EngineEventQueue::EngineEventQueue(EngineEventHandler& handler) : m_handler(handler) {
  enginecallbacks::install(this);
}

// Clearing the sink waits until no callback is inside this object, so none reaches it while it is
// being destroyed.
EngineEventQueue::~EngineEventQueue() { enginecallbacks::install(nullptr); }

template <typename Unit>
void EngineEventQueue::queue(Unit unit) {
  // Queued with this object as context: units still pending when it is
  // destroyed are dropped, never run against a dead handler.
  QMetaObject::invokeMethod(
      this,
      [unit = std::move(unit)] {
        unit();
        eventwait::wake();
      },
      Qt::QueuedConnection);
}

void EngineEventQueue::onRegistrationState(int, int sipStatus) {
  // The account id is dropped; the handler gets only the status.
  queue([this, sipStatus] { m_handler.onRegistrationState(sipStatus); });
}

void EngineEventQueue::onCallState(int callId, int callState) {
  queue([this, callId, callState] { m_handler.onCallState(callId, callState); });
}

void EngineEventQueue::onCallIncoming(int callId, const QByteArray& remoteUri) {
  // The lambda holds its own copy of the URI, so the unit needs nothing from the engine thread
  // when it runs.
  queue([this, callId, remoteUri] { m_handler.onCallIncoming(callId, remoteUri); });
}

void EngineEventQueue::onCallEndReason(int callId, int sipStatus, const QByteArray& reasonPhrase) {
  queue([this, callId, sipStatus, reasonPhrase] {
    m_handler.onCallEndReason(callId, sipStatus, reasonPhrase);
  });
}

void EngineEventQueue::onTransferState(int callId, int transferState) {
  queue([this, callId, transferState] { m_handler.onTransferState(callId, transferState); });
}

void EngineEventQueue::onRegistrationReason(int, int, const QByteArray& reason) {
  queue([this, reason] { m_handler.onRegistrationReason(reason); });
}

// Received digits and hold confirmations change nothing in the program.
void EngineEventQueue::onDtmfDigit(int, int) {}

void EngineEventQueue::onCallHoldConfirm(int) {}
