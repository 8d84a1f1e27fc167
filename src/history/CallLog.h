#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <array>
#include <vector>

#include "history/CallTree.h"

struct LineRecord;

struct CallLogEntry {
  QString number;
  QString name;  // the number again
  QString date;  // asctime text, ending in a line feed
  QString duration;
};

enum class CallType { Dialled, Received, Missed };

// The local lists of dialled, received and missed calls, oldest first, each
// kept to the "Number of Calls" setting, and their entries in the recent
// calls tree, newest first. Nothing reads the saved file back: the lists
// start empty at every start. UI thread only.
class CallLog {
 public:
  // Room in each list, whatever the setting asks for.
  static constexpr int kMaxEntries = 100;
  // Asks LogCall to trim the lists to the setting without adding anything.
  static inline const QString kAdjust = QStringLiteral("adjust");

  explicit CallLog(CallTree& tree);

  void LogCall(const QString& number, const QString& duration, CallType type,
               const QDateTime& localTime, const QString& callsKeptSetting);
  // The entries of a finished call, from its line record before the reset.
  void LogEndedCall(const LineRecord& line, const QDateTime& localTime,
                    const QString& callsKeptSetting);

  const std::vector<CallLogEntry>& entries(CallType type) const;
  // Counts the changes to the lists, so a saver can tell whether they
  // changed since it last wrote them.
  int revision() const { return m_revision; }
  // The saved file: the three counts, then each list's entries (missed
  // calls without a duration).
  QByteArray fileBytes() const;

  // "Dialed Calls", "Received Calls", "Missed Calls".
  static QString categoryText(CallType type);
  static CallTreeItem treeItem(const CallLogEntry& entry, CallType type);
  // The setting as a C library integer; 0 or no number gives 10, and the
  // lists hold at most kMaxEntries.
  static int limitOf(const QString& callsKeptSetting);
  // The C library's asctime text: "Sun Dec  6 21:07:03 2026\n".
  static QString asctimeText(const QDateTime& localTime);

 private:
  std::vector<CallLogEntry>& list(CallType type);

  CallTree& m_tree;
  std::array<std::vector<CallLogEntry>, 3> m_lists;
  int m_revision = 0;
};
