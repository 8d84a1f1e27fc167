#pragma once

#include <QByteArray>
#include <QString>

#include "account/ProvisioningEncryption.h"
#include "account/ProvisioningResult.h"

class EngineLibrary;

// The engine calls that both the main window's start-up and the sign-in
// window make with a provisioning reply. UI thread only.
namespace enginesetup {

// Hands the engine the callbacks that carry its events to the program.
void bindRegistrationCallback(EngineLibrary& engine);
void bindCallCallbacks(EngineLibrary& engine);

// The encryption calls the plan stands for, in their order.
void applyEncryption(EngineLibrary& engine, const EncryptionPlan& plan);

// "sip:" + user name + "@" + registrar.
QString accountUri(const QString& userName, const ProvisioningResult& values);

// dll_registerAccount with the account URI as identity and registrar, the
// proxy only when encryption is on; returns the account id (-1 without an
// engine).
int registerAccount(EngineLibrary& engine, const ProvisioningResult& values,
                    const QString& userName, const QString& password);

// Reads the codec file of the data folder and hands the order to the engine.
void applyCodecPriorities(EngineLibrary& engine);

}  // namespace enginesetup
