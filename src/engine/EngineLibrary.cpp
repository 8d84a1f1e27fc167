/*
 * Wraps the engine's shared library. load opens it with dlopen, and each lookup or bind method
 * resolves a group of its exported functions by name into the entry table, so a group can be
 * reached only after its method has run. Every wrapper tests its entry first. If the symbol was
 * not found or the library never loaded, it does nothing, or returns -1 where it returns an id.
 * The bind methods resolve the setters that take callbacks and then hand the program's functions
 * to them.
 */
#include "engine/EngineLibrary.h"

#include <dlfcn.h>

#include <QFile>

template <typename Function>
void EngineLibrary::lookup(Function& pointer, const char* name) {
  // Without a loaded library the pointer is set to null instead of calling dlsym. A symbol the
  // library lacks also gives null, which makes each entry optional.
  pointer = m_handle ? reinterpret_cast<Function>(::dlsym(m_handle, name)) : nullptr;
}

// The member and the symbol are one name, so they cannot drift apart.
#define LOOKUP_ENTRY(name) lookup(m_entry.name, #name)

bool EngineLibrary::load(const QString& path) {
  // RTLD_NOW: a library with unresolved symbols fails here, not mid-call.
  void* handle = ::dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    // dlerror's text is copied now, since the next dl call may replace it; with no text, the error
    // is empty. Any handle already held stays as it was.
    const char* error = ::dlerror();
    m_lastError = error ? QString::fromLocal8Bit(error) : QString();
    return false;
  }
  m_handle = handle;
  return true;
}

void EngineLibrary::bindRegistrationCallback(RegStateCallback callback) {
  LOOKUP_ENTRY(onRegStateCallback);
  if (m_entry.onRegStateCallback) m_entry.onRegStateCallback(callback);
}

void EngineLibrary::bindRegistrationReasonCallback(RegistrationReasonCallback callback) {
  // The reason callback is looked up on its own, so a library that lacks it still gets every other
  // callback.
  LOOKUP_ENTRY(onRegistrationReasonCallback);
  if (m_entry.onRegistrationReasonCallback) m_entry.onRegistrationReasonCallback(callback);
}

void EngineLibrary::lookupInitAndRegister() {
  // These calls resolve the two entries without calling them; init and registerAccount use them.
  LOOKUP_ENTRY(dll_init);
  LOOKUP_ENTRY(dll_registerAccount);
}

void EngineLibrary::lookupEncryption() {
  LOOKUP_ENTRY(dll_setSIPEncryptionConfiguration);
  LOOKUP_ENTRY(dll_setRTPEncryptionConfiguration);
  LOOKUP_ENTRY(dll_setSIPEncryptionConfiguration2);
  LOOKUP_ENTRY(dll_setRTPEncryptionConfiguration2);
  LOOKUP_ENTRY(dll_new_setSIPEncryptionConfiguration);
  LOOKUP_ENTRY(dll_set_new_RTPEncryptionConfiguration);
}

void EngineLibrary::bindCallCallbacks(CallStateCallback state, CallIncomingCallback incoming,
                                      DtmfDigitCallback dtmf, CallHoldConfirmCallback holdConfirm) {
  LOOKUP_ENTRY(onCallStateCallback);
  LOOKUP_ENTRY(onCallIncoming);
  LOOKUP_ENTRY(onDtmfDigitCallback);
  LOOKUP_ENTRY(onCallHoldConfirmCallback);
  // Each setter is called only if it was found, so a library that lacks one still receives the
  // others.
  if (m_entry.onCallStateCallback) m_entry.onCallStateCallback(state);
  if (m_entry.onCallIncoming) m_entry.onCallIncoming(incoming);
  if (m_entry.onDtmfDigitCallback) m_entry.onDtmfDigitCallback(dtmf);
  if (m_entry.onCallHoldConfirmCallback) m_entry.onCallHoldConfirmCallback(holdConfirm);
}

void EngineLibrary::bindCallOutcomeCallbacks(CallEndReasonCallback endReason,
                                             CallTransferStateCallback transferState) {
  LOOKUP_ENTRY(onCallEndReasonCallback);
  LOOKUP_ENTRY(onCallTransferStateCallback);
  if (m_entry.onCallEndReasonCallback) m_entry.onCallEndReasonCallback(endReason);
  if (m_entry.onCallTransferStateCallback) m_entry.onCallTransferStateCallback(transferState);
}

void EngineLibrary::lookupCallOperations() {
  LOOKUP_ENTRY(dll_makeCall);
  LOOKUP_ENTRY(dll_releaseCall);
  LOOKUP_ENTRY(dll_retrieveCall);
  LOOKUP_ENTRY(dll_answerCall);
  LOOKUP_ENTRY(dll_holdCall);
  LOOKUP_ENTRY(dll_shutdown);
  LOOKUP_ENTRY(dll_setCodecPriority);
  LOOKUP_ENTRY(dll_getNumOfCodecs);
  LOOKUP_ENTRY(dll_getCodec);
  LOOKUP_ENTRY(dll_xferCall);
  LOOKUP_ENTRY(dll_callRecording_start);
  LOOKUP_ENTRY(dll_callRecording_stop);
  LOOKUP_ENTRY(dll_callConference);
  LOOKUP_ENTRY(dll_dialDtmf);
}

void EngineLibrary::init(int size, int sprt) {
  if (m_entry.dll_init) m_entry.dll_init(size, sprt);
}

int EngineLibrary::registerAccount(const QByteArray& accountUri, const QByteArray& realm,
                                   const QByteArray& userName, const QByteArray& password,
                                   const QByteArray* proxyUri, int rereg, int rtrp, int keep) {
  if (!m_entry.dll_registerAccount) return -1;
  // The account URI fills both of the first two arguments, and a fixed 1 goes before the three
  // provisioned numbers. A null proxy pointer is passed on as null.
  return m_entry.dll_registerAccount(
      accountUri.constData(), accountUri.constData(), realm.constData(), userName.constData(),
      password.constData(), proxyUri ? proxyUri->constData() : nullptr, 1, rereg, rtrp, keep);
}

// Each encryption setter reaches only its own entry; lookupEncryption resolves all six.
void EngineLibrary::setSipEncryption(int enable, int a, int b) {
  if (m_entry.dll_setSIPEncryptionConfiguration)
    m_entry.dll_setSIPEncryptionConfiguration(enable, a, b);
}

void EngineLibrary::setRtpEncryption(int enable, int a, int b, int c, int d, int e, int f) {
  if (m_entry.dll_setRTPEncryptionConfiguration)
    m_entry.dll_setRTPEncryptionConfiguration(enable, a, b, c, d, e, f);
}

void EngineLibrary::setSipEncryption2(int enable, const QByteArray& key) {
  if (m_entry.dll_setSIPEncryptionConfiguration2)
    m_entry.dll_setSIPEncryptionConfiguration2(enable, key.constData());
}

void EngineLibrary::setRtpEncryption2(int enable, const QByteArray& key) {
  if (m_entry.dll_setRTPEncryptionConfiguration2)
    m_entry.dll_setRTPEncryptionConfiguration2(enable, key.constData());
}

void EngineLibrary::setNewSipEncryption(int enable, int a, int b, int c) {
  if (m_entry.dll_new_setSIPEncryptionConfiguration)
    m_entry.dll_new_setSIPEncryptionConfiguration(enable, a, b, c);
}

void EngineLibrary::setNewRtpEncryption(int enable, int a, int b, int c, int d, int e, int f,
                                        int g) {
  if (m_entry.dll_set_new_RTPEncryptionConfiguration)
    m_entry.dll_set_new_RTPEncryptionConfiguration(enable, a, b, c, d, e, f, g);
}

int EngineLibrary::makeCall(int accountId, const QByteArray& destinationUri) {
  // -1 stands for no call when dll_makeCall is missing.
  return m_entry.dll_makeCall ? m_entry.dll_makeCall(accountId, destinationUri.constData()) : -1;
}

void EngineLibrary::releaseCall(int callId) {
  if (m_entry.dll_releaseCall) m_entry.dll_releaseCall(callId);
}

void EngineLibrary::retrieveCall(int callId) {
  if (m_entry.dll_retrieveCall) m_entry.dll_retrieveCall(callId);
}

void EngineLibrary::holdCall(int callId) {
  if (m_entry.dll_holdCall) m_entry.dll_holdCall(callId);
}

void EngineLibrary::answerCall(int callId, int sipStatus) {
  if (m_entry.dll_answerCall) m_entry.dll_answerCall(callId, sipStatus);
}

void EngineLibrary::shutdown() {
  if (m_entry.dll_shutdown) m_entry.dll_shutdown();
}

void EngineLibrary::setCodecPriority(const QByteArray& codecId, int priority) {
  if (m_entry.dll_setCodecPriority) m_entry.dll_setCodecPriority(codecId.constData(), priority);
}

QStringList EngineLibrary::codecs() {
  QStringList result;
  // Gives an empty list when either codec entry is missing.
  if (!m_entry.dll_getNumOfCodecs || !m_entry.dll_getCodec) return result;
  const int count = m_entry.dll_getNumOfCodecs();
  for (int index = 0; index < count; ++index) {
    // The buffer is zeroed and its size is passed to the engine; the return value is taken as the
    // name's length.
    char buffer[128] = {};
    const int length = m_entry.dll_getCodec(index, buffer, sizeof buffer);
    // Only a length from 1 to 127 is taken, so the name lies wholly inside the buffer. For
    // example, 11 reads "PCMU/8000/1", while 0, a negative value or 128 skips that codec.
    if (length > 0 && length < static_cast<int>(sizeof buffer))
      result.append(QString::fromLocal8Bit(buffer, length));
  }
  return result;
}

void EngineLibrary::transferCall(int callId, const QByteArray& targetUri) {
  if (m_entry.dll_xferCall) m_entry.dll_xferCall(callId, targetUri.constData());
}

void EngineLibrary::startRecording(int callId, const QByteArray& wavePath) {
  if (m_entry.dll_callRecording_start)
    m_entry.dll_callRecording_start(callId, wavePath.constData());
}

void EngineLibrary::stopRecording() {
  if (m_entry.dll_callRecording_stop) m_entry.dll_callRecording_stop();
}

void EngineLibrary::conference(int callId) {
  if (m_entry.dll_callConference) m_entry.dll_callConference(callId);
}

void EngineLibrary::dialDtmf(int callId, const QByteArray& digit) {
  // The digit's bytes go over with a fixed 1 as the third argument.
  if (m_entry.dll_dialDtmf) m_entry.dll_dialDtmf(callId, digit.constData(), 1);
}
