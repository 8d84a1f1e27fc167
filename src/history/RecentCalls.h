#pragma once

#include <QString>
#include <span>

#include "calls/CallFromList.h"
#include "history/CallLog.h"
#include "history/CallTree.h"
#include "web/CallRecords.h"

// What the recent calls panel asks of the main window.
using RecentCallsHost = CallFromListHost;

// The recent calls panel without widgets: its tree, the local call log
// that writes into it, and calling a listed number back.
class RecentCalls {
 public:
  enum class ItemKind { Category = 1, Call = 2 };
  enum class CallBackResult { Dialled, Refused };

  explicit RecentCalls(RecentCallsHost& host);

  CallTree& tree() { return m_tree; }
  CallLog& log() { return m_log; }

  // Rebuilds the tree: the operator's records under "Dialed Calls" (the
  // local dialled calls when the operator has none), then the local
  // received and missed calls, each newest first.
  void RefreshServerCalls(std::span<const CallRecordsEntry> records);
  // Calls the selected item's number back; Dialled when the panel should
  // hide.
  CallBackResult OnCallBack(const QString& selectedText);

  static ItemKind itemKind(const QString& selectedText);
  // The title of the hover cards follows the selected item, not the one
  // under the mouse: "UnAnswered Call" for "Missed Calls", "Answered Call"
  // for "Received Calls", else "Dialed Call".
  static QString cardTitle(const QString& selectedText);
  static CallTreeItem serverRecordItem(const CallRecordsEntry& record);

 private:
  void addLocalCategory(CallType type);

  RecentCallsHost& m_host;
  CallTree m_tree;
  CallLog m_log{m_tree};
};
