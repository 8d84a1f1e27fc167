/*
 * Fetches the subscriber's last calls from the operator web service and shows them in the call log
 * view. OnShow clears the previous rows and builds the request with the encoded user name. It then
 * fetches the reply and, when the reply holds "<status>true", splits it into <data> records read
 * by field name. Rows are added in order until the first entry with an empty number.
 */
#include "web/ServerCallLog.h"

#include "web/FetchUrlText.h"
#include "web/FormFields.h"

namespace {

const QString kNotFound = QStringLiteral("Call Log Not Found");

// From the opening tag to the first closing tag, with the opening tag then
// removed; empty when either is missing or they stand the wrong way round.
QString field(const QString& record, const QString& name) {
  const QString openingTag = u'<' + name + u'>';
  const qsizetype openingAt = record.indexOf(openingTag);
  const qsizetype closingAt = record.indexOf(QStringLiteral("</") + name + u'>');
  if (openingAt < 0 || closingAt < openingAt) return {};
  // Every copy of the opening tag inside the slice is removed, not only the leading one.
  return record.mid(openingAt, closingAt - openingAt).remove(openingTag);
}

ServerCallEntry readEntry(const QString& record) {
  return {field(record, QStringLiteral("starttime")), field(record, QStringLiteral("endtime")),
          field(record, QStringLiteral("callduration")),
          field(record, QStringLiteral("callamount")),
          field(record, QStringLiteral("originaldestinationalias"))};
}

}  // namespace

ServerCallLog::ServerCallLog(QString webServiceUrl, MessageBoxService& messages,
                             ServerCallLogView& view, std::chrono::milliseconds timeout)
    : m_webServiceUrl(std::move(webServiceUrl)),
      m_messages(messages),
      m_view(view),
      m_timeout(timeout) {}

int ServerCallLog::readRecords(const QString& reply, Slots& table) {
  const QString opening = QStringLiteral("<data>");
  const QString closing = QStringLiteral("</data>");
  int stored = 0;
  qsizetype position = 0;
  while (stored < kMaxEntries) {
    const qsizetype start = reply.indexOf(opening, position);
    if (start < 0) break;
    const qsizetype end = reply.indexOf(closing, start);
    // A record with no closing </data> after it is read from an empty string, so all its fields
    // are empty, but it still takes a slot.
    const QString record = end < 0 ? QString() : reply.mid(start, end - start);
    table[stored++] = readEntry(record);
    // The search resumes just past this opening tag, so each <data> yields one record in order, up
    // to kMaxEntries.
    position = start + 1;
  }
  return stored;
}

void ServerCallLog::clearEntries() {
  for (auto& entry : m_entries) {
    // Stops at the first empty number, so only the run of filled entries from the front is reset.
    if (entry.number.isEmpty()) break;
    entry = {};
  }
  m_view.clearRows();
}

void ServerCallLog::OnShow(const QString& userName) {
  clearEntries();
  const QString url =
      m_webServiceUrl +
      QStringLiteral("/softphoneRequest.jsp?actionId=retrieveLastCalls&subscriberId=") +
      formfields::encodeValue(userName);
  const auto reply = FetchUrlText(url, m_messages, kOpenUrlExceptionMessage, m_timeout);
  if (!reply) return;
  // Line breaks are removed first, as readRecords expects.
  const QString text = QString(*reply).remove(QStringLiteral("\r\n"));
  if (!text.contains(QStringLiteral("<status>true"))) {
    m_view.setStatusText(kNotFound);
    return;
  }
  readRecords(text, m_entries);
  // Rows go out until the first entry whose number is empty, so a record lacking
  // originaldestinationalias ends the list at that point.
  for (const auto& entry : m_entries) {
    if (entry.number.isEmpty()) break;
    m_view.addRow(entry);
  }
}
