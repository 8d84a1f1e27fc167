#pragma once

/* The contract between the softphone and its SIP engine library
 * (Kestrovia.so in the working folder). The program finds every entry point
 * by name with dlsym, so the names and argument lists in EngineExports.def
 * are the ABI.
 *
 * Strings are NUL-terminated 8-bit strings in the locale's encoding; numbers
 * are 32-bit signed integers. Callbacks are called on an engine thread, never
 * on the caller's thread, and return 1. */

#ifdef __cplusplus
extern "C" {
#endif

typedef int (*RegStateCallback)(int accountId, int sipStatus);
typedef int (*CallStateCallback)(int callId, int callState);
typedef int (*CallIncomingCallback)(int callId, const char* remoteUri);
typedef int (*DtmfDigitCallback)(int callId, int digit);
typedef int (*CallHoldConfirmCallback)(int value);
/* Why a call ended without being connected: the final SIP status (0 when no
 * answer came at all) and the peer's reason phrase (untrusted text). Called
 * just before the call's state 6; never for a call this side released. */
typedef int (*CallEndReasonCallback)(int callId, int sipStatus, const char* reasonPhrase);
/* Progress of a blind transfer this side asked for, reported about the
 * transferred call: KESTROVIA_TRANSFER_* below. */
typedef int (*CallTransferStateCallback)(int callId, int transferState);
/* Why the registration status that follows failed, when the engine knows
 * more than the status says (an untrusted TLS certificate): a short English
 * sentence. Called just before that status. */
typedef int (*RegistrationReasonCallback)(int accountId, int sipStatus, const char* reason);

/* Call state codes reported through the call-state callback. */
enum KestroviaCallState {
  KESTROVIA_CALL_CALLING = 1,
  KESTROVIA_CALL_INCOMING = 2,
  KESTROVIA_CALL_RINGING = 3,
  KESTROVIA_CALL_CONNECTING = 4,
  KESTROVIA_CALL_CONNECTED = 5,
  KESTROVIA_CALL_DISCONNECTED = 6
};

/* Transfer states reported through the transfer-state callback. */
enum KestroviaTransferState {
  KESTROVIA_TRANSFER_PROGRESS = 1, /* the target is being called */
  KESTROVIA_TRANSFER_SUCCEEDED = 5,
  KESTROVIA_TRANSFER_FAILED = 6
};

/* One pointer type per entry point, `name_fn`, from the list of them. */
#define KESTROVIA_ENGINE_EXPORT(ReturnType, name, parameters) \
  typedef ReturnType(*name##_fn) parameters;
#include "EngineExports.def"
#undef KESTROVIA_ENGINE_EXPORT

#ifdef __cplusplus
}
#endif
