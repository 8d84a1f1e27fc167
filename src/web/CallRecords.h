#pragma once

#include <QString>
#include <array>
#include <chrono>

#include "platform/Services.h"
#include "web/WebTimeout.h"

struct CallRecordsEntry {
  QString number;
  QString startDate;
  QString startTime;
  QString durationCost;
};

inline const QString kCallRecordsFetchMessage =
    QStringLiteral("Unable to fetch the CDR details,Please contact your support");

// The subscriber's last calls as the operator's call-records page lists
// them; the recent calls window shows the first count() entries. Entries past
// the count keep older values.
class CallRecords {
 public:
  static constexpr int kMaxEntries = 20;

  explicit CallRecords(MessageBoxService& messages,
                       std::chrono::milliseconds timeout = kWebTimeout);

  // Reads the page at `pageUrl` (its "u1s1er" standing for the user name).
  // On failure the messages are shown and the entries stay as they were.
  bool FetchCallRecords(const QString& pageUrl, const QString& userName);
  // Reads the entries from a page's text.
  void readPage(const QString& page);

  static QString pageAddress(QString pageUrl, const QString& userName);

  const std::array<CallRecordsEntry, kMaxEntries>& entries() const { return m_entries; }
  int count() const { return m_count; }

 private:
  MessageBoxService& m_messages;
  std::chrono::milliseconds m_timeout;
  std::array<CallRecordsEntry, kMaxEntries> m_entries;
  int m_count = 0;
};
