#pragma once

/* The contract between the softphone and its SIP engine library
 * (Kestrovia.so in the working folder). The program finds every entry point
 * by name with dlsym, so the names and argument lists below are the ABI.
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

typedef void (*onRegStateCallback_fn)(RegStateCallback callback);
typedef void (*dll_init_fn)(int size, int sprt);
typedef int (*dll_registerAccount_fn)(const char* identityUri, const char* registrarUri,
                                      const char* realm, const char* userName, const char* password,
                                      const char* proxyUri, int one, int rereg, int rtrp, int keep);
typedef void (*dll_setSIPEncryptionConfiguration_fn)(int enable, int a, int b);
typedef void (*dll_setRTPEncryptionConfiguration_fn)(int enable, int a, int b, int c, int d, int e,
                                                     int f);
typedef void (*dll_setSIPEncryptionConfiguration2_fn)(int enable, const char* key);
typedef void (*dll_setRTPEncryptionConfiguration2_fn)(int enable, const char* key);
typedef void (*dll_new_setSIPEncryptionConfiguration_fn)(int enable, int a, int b, int c);
typedef void (*dll_set_new_RTPEncryptionConfiguration_fn)(int enable, int a, int b, int c, int d,
                                                          int e, int f, int g);
typedef void (*onCallStateCallback_fn)(CallStateCallback callback);
typedef void (*onCallIncoming_fn)(CallIncomingCallback callback);
typedef void (*onDtmfDigitCallback_fn)(DtmfDigitCallback callback);
typedef void (*onCallHoldConfirmCallback_fn)(CallHoldConfirmCallback callback);
/* Optional entry points: an older library lacks them, and a caller must
 * work without them. */
typedef void (*onCallEndReasonCallback_fn)(CallEndReasonCallback callback);
typedef void (*onCallTransferStateCallback_fn)(CallTransferStateCallback callback);
typedef int (*dll_makeCall_fn)(int accountId, const char* destinationUri);
typedef void (*dll_releaseCall_fn)(int callId);
typedef void (*dll_retrieveCall_fn)(int callId);
typedef void (*dll_holdCall_fn)(int callId);
typedef void (*dll_answerCall_fn)(int callId, int sipStatus);
typedef void (*dll_shutdown_fn)(void);
typedef void (*dll_setCodecPriority_fn)(const char* codecId, int priority);
typedef int (*dll_getNumOfCodecs_fn)(void);
/* Copies codec number `index` ("PCMU/8000/1") into buffer; returns its
 * length, or -1 when index is out of range or the buffer too small. */
typedef int (*dll_getCodec_fn)(int index, char* buffer, int bufferSize);
typedef void (*dll_xferCall_fn)(int callId, const char* targetUri);
typedef void (*dll_callRecording_start_fn)(int callId, const char* wavePath);
typedef void (*dll_callRecording_stop_fn)(void);
typedef void (*dll_callConference_fn)(int callId);
typedef void (*dll_dialDtmf_fn)(int callId, const char* digit, int one);

#ifdef __cplusplus
}
#endif
