#include "engine/EngineCallbacks.h"

#include <atomic>

namespace enginecallbacks {
namespace {
std::atomic<EngineEventSink*> g_sink{nullptr};
}

void install(EngineEventSink* sink) { g_sink.store(sink); }

int OnRegistrationState(int accountId, int sipStatus) {
  if (auto* sink = g_sink.load()) sink->onRegistrationState(accountId, sipStatus);
  return 1;
}

int OnCallState(int callId, int callState) {
  if (auto* sink = g_sink.load()) sink->onCallState(callId, callState);
  return 1;
}

int OnCallIncoming(int callId, const char* remoteUri) {
  // The engine owns the text only for the duration of the call: copy it.
  if (auto* sink = g_sink.load())
    sink->onCallIncoming(callId, QByteArray(remoteUri ? remoteUri : ""));
  return 1;
}

int OnDtmfDigit(int callId, int digit) {
  if (auto* sink = g_sink.load()) sink->onDtmfDigit(callId, digit);
  return 1;
}

int OnCallHoldConfirm(int value) {
  if (auto* sink = g_sink.load()) sink->onCallHoldConfirm(value);
  return 1;
}

int OnCallEndReason(int callId, int sipStatus, const char* reasonPhrase) {
  if (auto* sink = g_sink.load())
    sink->onCallEndReason(callId, sipStatus, QByteArray(reasonPhrase ? reasonPhrase : ""));
  return 1;
}

int OnTransferState(int callId, int transferState) {
  if (auto* sink = g_sink.load()) sink->onTransferState(callId, transferState);
  return 1;
}

}  // namespace enginecallbacks
