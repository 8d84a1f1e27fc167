#pragma once

#include <QString>
#include <array>
#include <chrono>

#include "platform/Services.h"
#include "web/ServerCallLogView.h"
#include "web/WebTimeout.h"

// The subscriber's last calls as the operator web service keeps them, behind
// the call log window's "Show" button.
class ServerCallLog {
 public:
  static constexpr int kMaxEntries = 100;
  using Slots = std::array<ServerCallEntry, kMaxEntries>;

  ServerCallLog(QString webServiceUrl, MessageBoxService& messages, ServerCallLogView& view,
                std::chrono::milliseconds timeout = kWebTimeout);

  void OnShow(const QString& userName);

  // Fills `table` from a reply whose "\r\n" pairs are already removed;
  // returns how many records were stored.
  static int readRecords(const QString& reply, Slots& table);

  const Slots& entries() const { return m_entries; }

 private:
  void clearEntries();

  QString m_webServiceUrl;
  MessageBoxService& m_messages;
  ServerCallLogView& m_view;
  std::chrono::milliseconds m_timeout;
  Slots m_entries;
};
