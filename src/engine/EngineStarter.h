#pragma once

#include <QString>
#include <optional>

class EngineLibrary;
struct RegistrationState;
struct SessionData;

// Sends the configuration request; the reply text, or nullopt when the
// exchange failed (the source has told the user).
class ProvisioningSource {
 public:
  virtual ~ProvisioningSource() = default;
  virtual std::optional<QString> requestConfigurationReply() = 0;
};

// What the engine start-up changes in the main window.
class EngineStartView {
 public:
  virtual ~EngineStartView() = default;
  virtual void setHeaderText(const QString& text) = 0;  // label 1236
  virtual void setFooterText(const QString& text) = 0;  // label 1266
  // After a provisioning request of a new sign-in: the operator's call
  // records are fetched and the recent calls shown anew.
  virtual void refreshCallRecords() = 0;
};

// The main window's engine start-up: provisions when the mode asks for it,
// initialises the engine, configures encryption, registers the account,
// wires the call callbacks and applies the codec order. UI thread only.
class EngineStarter {
 public:
  EngineStarter(EngineLibrary& engine, RegistrationState& state, ProvisioningSource& provisioning,
                EngineStartView& view);

  void StartEngine(SessionData& session);

 private:
  bool mustProvision(const SessionData& session) const;
  bool mustInitialise(const SessionData& session) const;
  bool mustRegister(const SessionData& session) const;

  EngineLibrary& m_engine;
  RegistrationState& m_state;
  ProvisioningSource& m_provisioning;
  EngineStartView& m_view;
};
