#include "web/CallRecords.h"

#include "web/ExtractTag.h"
#include "web/FetchUrlText.h"
#include "web/FormFields.h"

namespace {

// The part of `text` from the first `opening` through the end of the first
// `closing`, both searched from the start; empty when either is missing or
// the closing text does not follow the opening one.
QString span(const QString& text, const QString& opening, const QString& closing) {
  const qsizetype start = text.indexOf(opening);
  const qsizetype closingAt = text.indexOf(closing);
  if (start < 0 || closingAt < start + opening.size()) return {};
  return text.mid(start, closingAt + closing.size() - start);
}

QString withoutPrologue(const QString& text) {
  const QString prologue = span(text, QStringLiteral("<?xml"), QStringLiteral("</Status>"));
  if (prologue.isEmpty()) return text;
  return QString(text).remove(prologue).trimmed();
}

CallRecordsEntry readEntry(const QString& record) {
  return {ExtractTag(record, QStringLiteral("number")),
          ExtractTag(record, QStringLiteral("callStartDate")),
          ExtractTag(record, QStringLiteral("callStartTime")),
          ExtractTag(record, QStringLiteral("durationCost"))};
}

}  // namespace

CallRecords::CallRecords(MessageBoxService& messages, std::chrono::milliseconds timeout)
    : m_messages(messages), m_timeout(timeout) {}

QString CallRecords::pageAddress(QString pageUrl, const QString& userName) {
  return pageUrl.replace(QStringLiteral("u1s1er"), formfields::encodeValue(userName));
}

bool CallRecords::FetchCallRecords(const QString& pageUrl, const QString& userName) {
  const auto page =
      FetchUrlText(pageAddress(pageUrl, userName), m_messages, kCallRecordsFetchMessage, m_timeout);
  if (!page) return false;
  readPage(*page);
  return true;
}

void CallRecords::readPage(const QString& page) {
  QString text = withoutPrologue(page.trimmed());
  int read = 0;
  while (read < kMaxEntries) {
    const QString record = span(text, QStringLiteral("<call>"), QStringLiteral("</call>"));
    if (!record.contains(QStringLiteral("<number>"))) break;
    m_entries[read++] = readEntry(record);
    // Identical records go together and count once.
    text.remove(record);
    text = text.trimmed();
  }
  m_count = read;
}
