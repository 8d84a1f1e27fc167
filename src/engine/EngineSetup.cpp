/*
 * Turns a provisioning result into the engine calls that both start-up paths share: binding the
 * event callbacks, applying an encryption plan, registering the account and ordering codecs. Each
 * function only forwards to EngineLibrary, which skips any call whose entry point was not found,
 * so EngineStarter runs the matching lookup before each of these. Values are converted to the
 * 8-bit encoding with text::toAnsi before they reach the engine.
 */
#include "engine/EngineSetup.h"

#include <cstdio>

#include "engine/CodecPriorities.h"
#include "engine/EngineCallbacks.h"
#include "engine/EngineLibrary.h"
#include "platform/DataFile.h"
#include "platform/DataFolder.h"
#include "platform/Text.h"

namespace enginesetup {

void bindRegistrationCallback(EngineLibrary& engine) {
  engine.bindRegistrationCallback(enginecallbacks::OnRegistrationState);
  engine.bindRegistrationReasonCallback(enginecallbacks::OnRegistrationReason);
}

void bindCallCallbacks(EngineLibrary& engine) {
  engine.bindCallCallbacks(enginecallbacks::OnCallState, enginecallbacks::OnCallIncoming,
                           enginecallbacks::OnDtmfDigit, enginecallbacks::OnCallHoldConfirm);
  engine.bindCallOutcomeCallbacks(enginecallbacks::OnCallEndReason,
                                  enginecallbacks::OnTransferState);
}

void applyEncryption(EngineLibrary& engine, const EncryptionPlan& plan) {
  // Both key schemes pass the key numbers as second, first, third and the prefix numbers as
  // second, third, first. With keys {10, 20, 30} and prefixes {4, 5, 6}, ThreeKeys gives
  // setNewSipEncryption(1, 20, 10, 30) and setNewRtpEncryption(1, 20, 10, 30, 1, 5, 6, 4).
  const auto& [k1, k2, k3] = plan.keyNumbers;
  const auto& [p1, p2, p3] = plan.prefixNumbers;
  switch (plan.scheme) {
    case EncryptionScheme::ThreeKeys:
      engine.setNewSipEncryption(1, k2, k1, k3);
      engine.setNewRtpEncryption(1, k2, k1, k3, 1, p2, p3, p1);
      break;
    case EncryptionScheme::TwoKeys:
      engine.setSipEncryption(1, k2, k1);
      engine.setRtpEncryption(1, k2, k1, 1, p2, p3, p1);
      break;
    // No encryption call at all, so the engine keeps whatever it was set to before.
    case EncryptionScheme::NoCall:
      break;
    case EncryptionScheme::OldKey:
      // Numbered RTP encryption is switched off first, then keyed SIP and RTP encryption are
      // switched on with the same old key.
      engine.setRtpEncryption(0, 0, 0, 0, 0, 0, 0);
      engine.setSipEncryption2(1, plan.oldKey);
      engine.setRtpEncryption2(1, plan.oldKey);
      break;
    case EncryptionScheme::Off:
      engine.setSipEncryption2(0, QByteArray(""));
      engine.setRtpEncryption(0, 0, 0, 0, 0, 0, 0);
      break;
  }
}

QString accountUri(const QString& userName, const ProvisioningResult& values) {
  return QStringLiteral("sip:") + userName + QLatin1Char('@') + values.registrar;
}

int registerAccount(EngineLibrary& engine, const ProvisioningResult& values,
                    const QString& userName, const QString& password) {
  // The proxy bytes are built every time but handed over only when vpnOn is set; the local
  // outlives the call, so the pointer stays valid for it.
  const QByteArray proxy = text::toAnsi(QStringLiteral("sip:") + values.proxyAddress);
  // The realm is "*"; user 1001 with registrar R gives the identity "sip:1001@R".
  return engine.registerAccount(text::toAnsi(accountUri(userName, values)), "*",
                                text::toAnsi(userName), text::toAnsi(password),
                                values.vpnOn ? &proxy : nullptr, values.rereg, values.rtrp,
                                values.keepNumber);
}

void applyCodecPriorities(EngineLibrary& engine) {
  const datafolder::CreateOutcome folder = datafolder::create();
  // Only PathNotFound skips the file; any other outcome goes on to read it. The engine still gets
  // an order, built with no file and its current codec list.
  if (folder.result == datafolder::CreateResult::PathNotFound) {
    std::printf("CreateDirectory failed (%d)\n", folder.errorCode);
    codecpriorities::apply(engine, codecpriorities::forFile(std::nullopt, engine.codecs()));
    return;
  }
  const auto bytes = datafile::read(datafolder::filePath(datafolder::kCodecFile));
  // A missing file and one that does not decode both reach forFile as nullopt.
  const auto file = bytes ? codecpriorities::decode(*bytes) : std::nullopt;
  codecpriorities::apply(engine, codecpriorities::forFile(file, engine.codecs()));
}

}  // namespace enginesetup
