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

/* Call state codes reported through the call-state callback. */
enum KestroviaCallState {
  KESTROVIA_CALL_CALLING = 1,
  KESTROVIA_CALL_INCOMING = 2,
  KESTROVIA_CALL_RINGING = 3,
  KESTROVIA_CALL_CONNECTING = 4,
  KESTROVIA_CALL_CONNECTED = 5,
  KESTROVIA_CALL_DISCONNECTED = 6
};

typedef void (*onRegStateCallback_fn)(RegStateCallback callback);
typedef void (*dll_init_fn)(int size, int sprt);
typedef int (*dll_registerAccount_fn)(const char* identityUri, const char* registrarUri,
                                      const char* realm, const char* userName,
                                      const char* password, const char* proxyUri, int one,
                                      int rereg, int rtrp, int keep);
typedef void (*dll_setSIPEncryptionConfiguration_fn)(int enable, int a, int b);
typedef void (*dll_setRTPEncryptionConfiguration_fn)(int enable, int a, int b, int c, int d,
                                                     int e, int f);
typedef void (*dll_setSIPEncryptionConfiguration2_fn)(int enable, const char* key);
typedef void (*dll_setRTPEncryptionConfiguration2_fn)(int enable, const char* key);
typedef void (*dll_new_setSIPEncryptionConfiguration_fn)(int enable, int a, int b, int c);
typedef void (*dll_set_new_RTPEncryptionConfiguration_fn)(int enable, int a, int b, int c,
                                                          int d, int e, int f, int g);
typedef void (*onCallStateCallback_fn)(CallStateCallback callback);
typedef void (*onCallIncoming_fn)(CallIncomingCallback callback);
typedef void (*onDtmfDigitCallback_fn)(DtmfDigitCallback callback);
typedef void (*onCallHoldConfirmCallback_fn)(CallHoldConfirmCallback callback);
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
