/*
 * Fills the recent calls tree from the operator's call records and the local log, and turns a
 * selected item into a call back through the host. RefreshServerCalls clears the tree and rebuilds
 * it from scratch on each call, so nothing from an earlier refresh survives. The categories always
 * come in the same order: dialled, received, missed. The log is constructed on the same tree that
 * the panel shows.
 */
#include "history/RecentCalls.h"

RecentCalls::RecentCalls(RecentCallsHost& host) : m_host(host) {}

void RecentCalls::RefreshServerCalls(std::span<const CallRecordsEntry> records) {
  m_tree.clear();
  m_tree.topLevel().push_back(CallTreeItem::category(CallLog::categoryText(CallType::Dialled)));
  std::vector<CallTreeItem>& dialled = m_tree.topLevel().back().children;
  // Walks the records from the back and puts each one at the front, so the records it keeps end up
  // in their given order. The walk stops at the first empty number met from the back. For records
  // A, (empty), B, C the list becomes B, C.
  for (auto record = records.rbegin(); record != records.rend(); ++record) {
    if (record->number.isEmpty()) break;
    CallTree::insertFirst(dialled, serverRecordItem(*record));
  }
  // The local dialled calls stand in only when the span itself is empty, not when every record was
  // skipped.
  if (records.empty())
    for (const CallLogEntry& entry : m_log.entries(CallType::Dialled))
      CallTree::insertFirst(dialled, CallLog::treeItem(entry, CallType::Dialled));
  addLocalCategory(CallType::Received);
  addLocalCategory(CallType::Missed);
}

void RecentCalls::addLocalCategory(CallType type) {
  CallTreeItem category = CallTreeItem::category(CallLog::categoryText(type));
  // Putting each entry at the front reverses the order that entries() gives.
  for (const CallLogEntry& entry : m_log.entries(type))
    CallTree::insertFirst(category.children, CallLog::treeItem(entry, type));
  m_tree.topLevel().push_back(std::move(category));
}

RecentCalls::CallBackResult RecentCalls::OnCallBack(const QString& selectedText) {
  // When the host refuses, nothing is dialled and the panel is not told to hide.
  if (!mayCallFromList(m_host)) return CallBackResult::Refused;
  m_host.dialNumber(selectedText);
  return CallBackResult::Dialled;
}

RecentCalls::ItemKind RecentCalls::itemKind(const QString& selectedText) {
  for (CallType type : {CallType::Dialled, CallType::Received, CallType::Missed})
    if (selectedText == CallLog::categoryText(type)) return ItemKind::Category;
  // A null string (no selection) counts as a category; an empty but non-null string counts as a
  // call.
  return selectedText.isNull() ? ItemKind::Category : ItemKind::Call;
}

QString RecentCalls::cardTitle(const QString& selectedText) {
  if (selectedText == QStringLiteral("Missed Calls")) return QStringLiteral("UnAnswered Call");
  if (selectedText == QStringLiteral("Received Calls")) return QStringLiteral("Answered Call");
  return QStringLiteral("Dialed Call");
}

CallTreeItem RecentCalls::serverRecordItem(const CallRecordsEntry& record) {
  const QString& number = record.number;
  // An empty duration-and-cost field marks the call as unanswered; otherwise that field is shown
  // as its duration.
  if (record.durationCost.isEmpty())
    return {number,
            CallTreeItem::kUnanswered,
            QStringLiteral("\nName              ") + number + QStringLiteral("\nNumber          ") +
                number + QStringLiteral("\nDate                 ") + record.startDate +
                QStringLiteral("\nComments        Unanswered Call\n"),
            {}};
  return {number,
          CallTreeItem::kAnswered,
          QStringLiteral("\nName              ") + number + QStringLiteral("\nNumber          ") +
              number + QStringLiteral("\nDate                 ") + record.startDate +
              QStringLiteral("\nDuration          ") + record.durationCost +
              QStringLiteral("\nComments     Answered Call\n"),
          {}};
}
