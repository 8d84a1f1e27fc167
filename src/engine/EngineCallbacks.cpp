#include "engine/EngineCallbacks.h"

#include <mutex>
#include <shared_mutex>

namespace enginecallbacks {
namespace {

// The engine's reader thread holds the sink while it hands an event over;
// replacing the sink waits for that, so the sink's owner may destroy it as
// soon as install() returns.
std::shared_mutex g_sinkLock;
EngineEventSink* g_sink = nullptr;

template <typename Deliver>
int toSink(Deliver deliver) {
  std::shared_lock lock(g_sinkLock);
  if (g_sink) deliver(*g_sink);
  return 1;
}

}  // namespace

void install(EngineEventSink* sink) {
  std::unique_lock lock(g_sinkLock);
  g_sink = sink;
}

int OnRegistrationState(int accountId, int sipStatus) {
  return toSink([&](EngineEventSink& sink) { sink.onRegistrationState(accountId, sipStatus); });
}

int OnCallState(int callId, int callState) {
  return toSink([&](EngineEventSink& sink) { sink.onCallState(callId, callState); });
}

int OnCallIncoming(int callId, const char* remoteUri) {
  // The engine owns the text only for the duration of the call: copy it.
  return toSink([&](EngineEventSink& sink) {
    sink.onCallIncoming(callId, QByteArray(remoteUri ? remoteUri : ""));
  });
}

int OnDtmfDigit(int callId, int digit) {
  return toSink([&](EngineEventSink& sink) { sink.onDtmfDigit(callId, digit); });
}

int OnCallHoldConfirm(int value) {
  return toSink([&](EngineEventSink& sink) { sink.onCallHoldConfirm(value); });
}

int OnCallEndReason(int callId, int sipStatus, const char* reasonPhrase) {
  return toSink([&](EngineEventSink& sink) {
    sink.onCallEndReason(callId, sipStatus, QByteArray(reasonPhrase ? reasonPhrase : ""));
  });
}

int OnTransferState(int callId, int transferState) {
  return toSink([&](EngineEventSink& sink) { sink.onTransferState(callId, transferState); });
}

int OnRegistrationReason(int accountId, int sipStatus, const char* reason) {
  return toSink([&](EngineEventSink& sink) {
    sink.onRegistrationReason(accountId, sipStatus, QByteArray(reason ? reason : ""));
  });
}

}  // namespace enginecallbacks
