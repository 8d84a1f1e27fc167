#pragma once

#include <QByteArray>

// Receives the engine's callbacks. Its methods are called on an engine
// thread; an implementation carries each one to the UI thread.
class EngineEventSink {
 public:
  virtual ~EngineEventSink() = default;
  virtual void onRegistrationState(int accountId, int sipStatus) = 0;
  virtual void onCallState(int callId, int callState) = 0;
  virtual void onCallIncoming(int callId, const QByteArray& remoteUri) = 0;
  virtual void onDtmfDigit(int callId, int digit) = 0;
  virtual void onCallHoldConfirm(int value) = 0;
  virtual void onCallEndReason(int callId, int sipStatus, const QByteArray& reasonPhrase) = 0;
  virtual void onTransferState(int callId, int transferState) = 0;
  // Only from an engine library that has the optional entry point.
  virtual void onRegistrationReason(int, int, const QByteArray&) {}
};

// The plain functions handed to the engine. Each forwards to the installed
// sink (none installed: the event is dropped) and returns 1.
namespace enginecallbacks {

// Replaces the sink; returns once no event is being handed to the old one.
void install(EngineEventSink* sink);

int OnRegistrationState(int accountId, int sipStatus);
int OnCallState(int callId, int callState);
int OnCallIncoming(int callId, const char* remoteUri);
int OnDtmfDigit(int callId, int digit);
int OnCallHoldConfirm(int value);
int OnCallEndReason(int callId, int sipStatus, const char* reasonPhrase);
int OnTransferState(int callId, int transferState);
int OnRegistrationReason(int accountId, int sipStatus, const char* reason);

}  // namespace enginecallbacks
