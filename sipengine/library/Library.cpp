// The exported entry points of Kestrovia.so (sipengine/include/kestrovia/EngineExports.def).
// Each one checks its arguments and hands the work to EngineClient.

#include <cstdio>
#include <cstring>
#include <string>

#include "EngineClient.h"
#include "kestrovia/engine_exports.h"

using kestrovia::EngineClient;
using kestrovia::protocol::Request;

namespace {

// Every export goes through the one process-wide client.
EngineClient& client() { return EngineClient::instance(); }

// A missing string argument is reported and treated as empty.
std::string text(const char* value, const char* function, const char* name) {
  // A null is logged and becomes an empty string, which the caller's nonEmpty check then rejects
  // where one follows.
  if (!value) {
    std::fprintf(stderr, "kestrovia: %s: %s is null\n", function, name);
    return {};
  }
  return value;
}

// Logs and returns false for an empty value; the caller then returns -1 or does nothing.
bool nonEmpty(const std::string& value, const char* function, const char* name) {
  if (!value.empty()) return true;
  std::fprintf(stderr, "kestrovia: %s: %s is empty; ignored\n", function, name);
  return false;
}

}  // namespace

// The setters store the pointer atomically and may run at any time. A null pointer silences that
// event, since dispatch calls only non-null callbacks.
KESTROVIA_EXPORT void onRegStateCallback(RegStateCallback callback) {
  client().regState = callback;
}
KESTROVIA_EXPORT void onCallStateCallback(CallStateCallback callback) {
  client().callState = callback;
}
KESTROVIA_EXPORT void onCallIncoming(CallIncomingCallback callback) {
  client().callIncoming = callback;
}
KESTROVIA_EXPORT void onDtmfDigitCallback(DtmfDigitCallback callback) {
  client().dtmfDigit = callback;
}
KESTROVIA_EXPORT void onCallHoldConfirmCallback(CallHoldConfirmCallback callback) {
  client().holdConfirm = callback;
}
KESTROVIA_EXPORT void onCallEndReasonCallback(CallEndReasonCallback callback) {
  client().callEndReason = callback;
}
KESTROVIA_EXPORT void onCallTransferStateCallback(CallTransferStateCallback callback) {
  client().transferState = callback;
}
KESTROVIA_EXPORT void onRegistrationReasonCallback(RegistrationReasonCallback callback) {
  client().registrationReason = callback;
}

// A second call without dll_shutdown in between is logged and ignored by init.
KESTROVIA_EXPORT void dll_init(int size, int sprt) { client().init(size, sprt); }

KESTROVIA_EXPORT int dll_registerAccount(const char* identityUri, const char* registrarUri,
                                         const char* realm, const char* userName,
                                         const char* password, const char* proxyUri, int one,
                                         int rereg, int rtrp, int keep) {
  const char* f = "dll_registerAccount";
  kestrovia::AccountSettings settings;
  settings.identity = text(identityUri, f, "identityUri");
  settings.registrar = text(registrarUri, f, "registrarUri");
  // A null realm becomes "*" and a null proxy becomes empty, both without a warning. The three
  // required strings must be non-empty, or -1 is returned before the client is touched.
  settings.realm = realm ? realm : "*";
  settings.user = text(userName, f, "userName");
  settings.password = text(password, f, "password");
  settings.proxy = proxyUri ? proxyUri : "";
  settings.one = one;
  settings.rereg = rereg;
  settings.rtrp = rtrp;
  settings.keep = keep;
  if (!nonEmpty(settings.identity, f, "identityUri") ||
      !nonEmpty(settings.registrar, f, "registrarUri") || !nonEmpty(settings.user, f, "userName"))
    return -1;
  // Returns the new account id, or -1 when the client is not running or the engine answers with a
  // non-zero code.
  return client().registerAccount(std::move(settings));
}

// SIP switches: recorded and passed on; see the README for what they mean.
KESTROVIA_EXPORT void dll_setSIPEncryptionConfiguration(int enable, int, int) {
  // Only the enable flag is used. The other arguments are accepted to fill the exported signature
  // and are ignored.
  client().setEncryption(enable != 0, std::nullopt);
}
KESTROVIA_EXPORT void dll_setSIPEncryptionConfiguration2(int enable, const char*) {
  client().setEncryption(enable != 0, std::nullopt);
}
KESTROVIA_EXPORT void dll_new_setSIPEncryptionConfiguration(int enable, int, int, int) {
  client().setEncryption(enable != 0, std::nullopt);
}
// RTP switches: SRTP on or off.
KESTROVIA_EXPORT void dll_setRTPEncryptionConfiguration(int enable, int, int, int, int, int, int) {
  // As with the SIP variants only enable matters, and the SIP switch is left unchanged.
  client().setEncryption(std::nullopt, enable != 0);
}
KESTROVIA_EXPORT void dll_setRTPEncryptionConfiguration2(int enable, const char*) {
  client().setEncryption(std::nullopt, enable != 0);
}
KESTROVIA_EXPORT void dll_set_new_RTPEncryptionConfiguration(int enable, int, int, int, int, int,
                                                             int, int) {
  client().setEncryption(std::nullopt, enable != 0);
}

KESTROVIA_EXPORT int dll_makeCall(int accountId, const char* destinationUri) {
  const std::string uri = text(destinationUri, "dll_makeCall", "destinationUri");
  if (!nonEmpty(uri, "dll_makeCall", "destinationUri")) return -1;
  // Returns the call id, or -1 for a null or empty URI, before init, or when the engine refuses or
  // gives no answer within 3 s.
  return client().makeCall(accountId, uri);
}

// These call exports send whatever id they are given and wait for no reply.
KESTROVIA_EXPORT void dll_releaseCall(int callId) {
  client().callRequest("dll_releaseCall", Request::Release, callId);
}
KESTROVIA_EXPORT void dll_holdCall(int callId) {
  client().callRequest("dll_holdCall", Request::Hold, callId);
}
KESTROVIA_EXPORT void dll_retrieveCall(int callId) {
  client().callRequest("dll_retrieveCall", Request::Retrieve, callId);
}
KESTROVIA_EXPORT void dll_answerCall(int callId, int sipStatus) {
  // sipStatus travels as the only field after the call id.
  client().callRequest("dll_answerCall", Request::Answer, callId, {sipStatus});
}
// From an ordinary thread this blocks until the engine has ended, up to about 5 s.
KESTROVIA_EXPORT void dll_shutdown(void) { client().shutdown(); }

KESTROVIA_EXPORT void dll_setCodecPriority(const char* codecId, int priority) {
  const std::string codec = text(codecId, "dll_setCodecPriority", "codecId");
  if (!nonEmpty(codec, "dll_setCodecPriority", "codecId")) return;
  client().setCodecPriority(codec, priority);
}

// Each call queries the engine afresh, waiting up to 2 s.
KESTROVIA_EXPORT int dll_getNumOfCodecs(void) { return static_cast<int>(client().codecs().size()); }

// Copies the codec name with its terminating NUL and returns its length. A bad index, a null
// buffer or a buffer too small gives -1; a 4-character name needs a bufferSize of at least 5. The
// list is fetched again on every call.
KESTROVIA_EXPORT int dll_getCodec(int index, char* buffer, int bufferSize) {
  const auto codecs = client().codecs();
  if (index < 0 || static_cast<std::size_t>(index) >= codecs.size() || !buffer) return -1;
  const std::string& codec = codecs[static_cast<std::size_t>(index)];
  if (bufferSize <= 0 || codec.size() + 1 > static_cast<std::size_t>(bufferSize)) return -1;
  std::memcpy(buffer, codec.c_str(), codec.size() + 1);
  return static_cast<int>(codec.size());
}

KESTROVIA_EXPORT void dll_xferCall(int callId, const char* targetUri) {
  const std::string uri = text(targetUri, "dll_xferCall", "targetUri");
  if (!nonEmpty(uri, "dll_xferCall", "targetUri")) return;
  client().callRequest("dll_xferCall", Request::Transfer, callId, {uri});
}

KESTROVIA_EXPORT void dll_callRecording_start(int callId, const char* wavePath) {
  const std::string path = text(wavePath, "dll_callRecording_start", "wavePath");
  if (!nonEmpty(path, "dll_callRecording_start", "wavePath")) return;
  client().callRequest("dll_callRecording_start", Request::RecordStart, callId, {path});
}

// Stops recording without naming a call.
KESTROVIA_EXPORT void dll_callRecording_stop(void) { client().recordStop(); }

KESTROVIA_EXPORT void dll_callConference(int callId) {
  client().callRequest("dll_callConference", Request::Conference, callId);
}

KESTROVIA_EXPORT void dll_dialDtmf(int callId, const char* digit, int one) {
  const std::string value = text(digit, "dll_dialDtmf", "digit");
  if (!nonEmpty(value, "dll_dialDtmf", "digit")) return;
  // The digit string is sent as given, followed by the third argument.
  client().callRequest("dll_dialDtmf", Request::Dtmf, callId, {value, one});
}
