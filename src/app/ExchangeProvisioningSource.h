/*
 * Adapts the provisioning exchange as a configuration source: a failed request gives no reply, a
 * successful one the body of the exchange just made.
 */
#pragma once

#include "account/ProvisioningExchange.h"
#include "engine/EngineStarter.h"

// The configuration request over the provisioning service.
class ExchangeProvisioningSource : public ProvisioningSource {
 public:
  explicit ExchangeProvisioningSource(ProvisioningExchange& exchange) : m_exchange(exchange) {}
  std::optional<QString> requestConfigurationReply() override {
    if (!m_exchange.RequestConfiguration()) return std::nullopt;
    return m_exchange.lastExchange().body;
  }

 private:
  ProvisioningExchange& m_exchange;
};
