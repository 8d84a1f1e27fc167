#include "engine/EngineLibrary.h"

#include <dlfcn.h>

#include <QFile>

template <typename Function>
void EngineLibrary::lookup(Function& pointer, const char* name) {
  pointer = m_handle ? reinterpret_cast<Function>(::dlsym(m_handle, name)) : nullptr;
}

bool EngineLibrary::load(const QString& path) {
  // RTLD_NOW: a library with unresolved symbols fails here, not mid-call.
  void* handle = ::dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* error = ::dlerror();
    m_lastError = error ? QString::fromLocal8Bit(error) : QString();
    return false;
  }
  m_handle = handle;
  return true;
}

void EngineLibrary::bindRegistrationCallback(RegStateCallback callback) {
  onRegStateCallback_fn bind = nullptr;
  lookup(bind, "onRegStateCallback");
  if (bind) bind(callback);
}

void EngineLibrary::lookupInitAndRegister() {
  lookup(m_init, "dll_init");
  lookup(m_registerAccount, "dll_registerAccount");
}

void EngineLibrary::lookupEncryption() {
  lookup(m_setSipEncryption, "dll_setSIPEncryptionConfiguration");
  lookup(m_setRtpEncryption, "dll_setRTPEncryptionConfiguration");
  lookup(m_setSipEncryption2, "dll_setSIPEncryptionConfiguration2");
  lookup(m_setRtpEncryption2, "dll_setRTPEncryptionConfiguration2");
  lookup(m_newSetSipEncryption, "dll_new_setSIPEncryptionConfiguration");
  lookup(m_setNewRtpEncryption, "dll_set_new_RTPEncryptionConfiguration");
}

void EngineLibrary::bindCallCallbacks(CallStateCallback state, CallIncomingCallback incoming,
                                      DtmfDigitCallback dtmf, CallHoldConfirmCallback holdConfirm) {
  onCallStateCallback_fn bindState = nullptr;
  onCallIncoming_fn bindIncoming = nullptr;
  onDtmfDigitCallback_fn bindDtmf = nullptr;
  onCallHoldConfirmCallback_fn bindHold = nullptr;
  lookup(bindState, "onCallStateCallback");
  lookup(bindIncoming, "onCallIncoming");
  lookup(bindDtmf, "onDtmfDigitCallback");
  lookup(bindHold, "onCallHoldConfirmCallback");
  if (bindState) bindState(state);
  if (bindIncoming) bindIncoming(incoming);
  if (bindDtmf) bindDtmf(dtmf);
  if (bindHold) bindHold(holdConfirm);
}

void EngineLibrary::bindCallOutcomeCallbacks(CallEndReasonCallback endReason,
                                             CallTransferStateCallback transferState) {
  onCallEndReasonCallback_fn bindEndReason = nullptr;
  onCallTransferStateCallback_fn bindTransfer = nullptr;
  lookup(bindEndReason, "onCallEndReasonCallback");
  lookup(bindTransfer, "onCallTransferStateCallback");
  if (bindEndReason) bindEndReason(endReason);
  if (bindTransfer) bindTransfer(transferState);
}

void EngineLibrary::lookupCallOperations() {
  lookup(m_makeCall, "dll_makeCall");
  lookup(m_releaseCall, "dll_releaseCall");
  lookup(m_retrieveCall, "dll_retrieveCall");
  lookup(m_answerCall, "dll_answerCall");
  lookup(m_holdCall, "dll_holdCall");
  lookup(m_shutdown, "dll_shutdown");
  lookup(m_setCodecPriority, "dll_setCodecPriority");
  lookup(m_getNumOfCodecs, "dll_getNumOfCodecs");
  lookup(m_getCodec, "dll_getCodec");
  lookup(m_xferCall, "dll_xferCall");
  lookup(m_recordingStart, "dll_callRecording_start");
  lookup(m_recordingStop, "dll_callRecording_stop");
  lookup(m_callConference, "dll_callConference");
  lookup(m_dialDtmf, "dll_dialDtmf");
}

void EngineLibrary::init(int size, int sprt) {
  if (m_init) m_init(size, sprt);
}

int EngineLibrary::registerAccount(const QByteArray& accountUri, const QByteArray& realm,
                                   const QByteArray& userName, const QByteArray& password,
                                   const QByteArray* proxyUri, int rereg, int rtrp, int keep) {
  if (!m_registerAccount) return -1;
  return m_registerAccount(accountUri.constData(), accountUri.constData(), realm.constData(),
                           userName.constData(), password.constData(),
                           proxyUri ? proxyUri->constData() : nullptr, 1, rereg, rtrp, keep);
}

void EngineLibrary::setSipEncryption(int enable, int a, int b) {
  if (m_setSipEncryption) m_setSipEncryption(enable, a, b);
}

void EngineLibrary::setRtpEncryption(int enable, int a, int b, int c, int d, int e, int f) {
  if (m_setRtpEncryption) m_setRtpEncryption(enable, a, b, c, d, e, f);
}

void EngineLibrary::setSipEncryption2(int enable, const QByteArray& key) {
  if (m_setSipEncryption2) m_setSipEncryption2(enable, key.constData());
}

void EngineLibrary::setRtpEncryption2(int enable, const QByteArray& key) {
  if (m_setRtpEncryption2) m_setRtpEncryption2(enable, key.constData());
}

void EngineLibrary::setNewSipEncryption(int enable, int a, int b, int c) {
  if (m_newSetSipEncryption) m_newSetSipEncryption(enable, a, b, c);
}

void EngineLibrary::setNewRtpEncryption(int enable, int a, int b, int c, int d, int e, int f,
                                        int g) {
  if (m_setNewRtpEncryption) m_setNewRtpEncryption(enable, a, b, c, d, e, f, g);
}

int EngineLibrary::makeCall(int accountId, const QByteArray& destinationUri) {
  return m_makeCall ? m_makeCall(accountId, destinationUri.constData()) : -1;
}

void EngineLibrary::releaseCall(int callId) {
  if (m_releaseCall) m_releaseCall(callId);
}

void EngineLibrary::retrieveCall(int callId) {
  if (m_retrieveCall) m_retrieveCall(callId);
}

void EngineLibrary::holdCall(int callId) {
  if (m_holdCall) m_holdCall(callId);
}

void EngineLibrary::answerCall(int callId, int sipStatus) {
  if (m_answerCall) m_answerCall(callId, sipStatus);
}

void EngineLibrary::shutdown() {
  if (m_shutdown) m_shutdown();
}

void EngineLibrary::setCodecPriority(const QByteArray& codecId, int priority) {
  if (m_setCodecPriority) m_setCodecPriority(codecId.constData(), priority);
}

QStringList EngineLibrary::codecs() {
  QStringList result;
  if (!m_getNumOfCodecs || !m_getCodec) return result;
  const int count = m_getNumOfCodecs();
  for (int index = 0; index < count; ++index) {
    char buffer[128] = {};
    const int length = m_getCodec(index, buffer, sizeof buffer);
    if (length > 0 && length < static_cast<int>(sizeof buffer))
      result.append(QString::fromLocal8Bit(buffer, length));
  }
  return result;
}

void EngineLibrary::transferCall(int callId, const QByteArray& targetUri) {
  if (m_xferCall) m_xferCall(callId, targetUri.constData());
}

void EngineLibrary::startRecording(int callId, const QByteArray& wavePath) {
  if (m_recordingStart) m_recordingStart(callId, wavePath.constData());
}

void EngineLibrary::stopRecording() {
  if (m_recordingStop) m_recordingStop();
}

void EngineLibrary::conference(int callId) {
  if (m_callConference) m_callConference(callId);
}

void EngineLibrary::dialDtmf(int callId, const QByteArray& digit) {
  if (m_dialDtmf) m_dialDtmf(callId, digit.constData(), 1);
}
