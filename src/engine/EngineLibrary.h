#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "kestrovia/engine_api.h"

// The program's binding to the SIP engine library: the library handle and
// one function pointer per entry point, found by exact name. Every call is
// guarded: with no library, or a missing entry point, it is skipped and the
// int-returning ones give -1.
//
// Called from the UI thread only. The library is never unloaded: the engine
// may still run its threads and callbacks into us.
class EngineLibrary {
 public:
  EngineLibrary() = default;
  EngineLibrary(const EngineLibrary&) = delete;
  EngineLibrary& operator=(const EngineLibrary&) = delete;

  // Loads `path` (a later load replaces the handle, as a retry reloads the
  // library). False when it cannot be loaded.
  bool load(const QString& path);
  bool isLoaded() const { return m_handle != nullptr; }
  QString lastError() const { return m_lastError; }

  // Lookups in the order the engine start-up makes them.
  void bindRegistrationCallback(RegStateCallback callback);
  // Optional, like the call outcome callbacks below.
  void bindRegistrationReasonCallback(RegistrationReasonCallback callback);
  void lookupInitAndRegister();
  void lookupEncryption();
  void bindCallCallbacks(CallStateCallback state, CallIncomingCallback incoming,
                         DtmfDigitCallback dtmf, CallHoldConfirmCallback holdConfirm);
  // The optional callbacks: an engine library without them is fine.
  void bindCallOutcomeCallbacks(CallEndReasonCallback endReason,
                                CallTransferStateCallback transferState);
  void lookupCallOperations();

  void init(int size, int sprt);
  int registerAccount(const QByteArray& accountUri, const QByteArray& realm,
                      const QByteArray& userName, const QByteArray& password,
                      const QByteArray* proxyUri, int rereg, int rtrp, int keep);
  void setSipEncryption(int enable, int a, int b);
  void setRtpEncryption(int enable, int a, int b, int c, int d, int e, int f);
  void setSipEncryption2(int enable, const QByteArray& key);
  void setRtpEncryption2(int enable, const QByteArray& key);
  void setNewSipEncryption(int enable, int a, int b, int c);
  void setNewRtpEncryption(int enable, int a, int b, int c, int d, int e, int f, int g);

  int makeCall(int accountId, const QByteArray& destinationUri);
  void releaseCall(int callId);
  void retrieveCall(int callId);
  void holdCall(int callId);
  void answerCall(int callId, int sipStatus);
  void shutdown();
  void setCodecPriority(const QByteArray& codecId, int priority);
  // The engine's codecs ("PCMU/8000/1", ...) in its current order; empty
  // without a library or a running engine.
  QStringList codecs();
  void transferCall(int callId, const QByteArray& targetUri);
  void startRecording(int callId, const QByteArray& wavePath);
  void stopRecording();
  void conference(int callId);
  void dialDtmf(int callId, const QByteArray& digit);

 private:
  template <typename Function>
  void lookup(Function& pointer, const char* name);

  void* m_handle = nullptr;
  QString m_lastError;

  // One pointer per entry point, named as the library exports it; null
  // until its lookup ran and found it.
  struct EntryPoints {
#define KESTROVIA_ENGINE_EXPORT(ReturnType, name, parameters) name##_fn name = nullptr;
#include "kestrovia/EngineExports.def"
#undef KESTROVIA_ENGINE_EXPORT
  };
  EntryPoints m_entry;
};
