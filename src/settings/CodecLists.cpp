/*
 * Keeps the enabled and disabled codec lists as display names and converts them back to payload
 * names for the codec file. load fills both lists, the move methods change them, and toFile reads
 * them out. The two name mappings are inverse for the two G711 entries and leave every other name
 * unchanged.
 */
#include "settings/CodecLists.h"

#include <algorithm>

namespace {

const QString kUlawPayload = QStringLiteral("PCMU/8000/1");
const QString kAlawPayload = QStringLiteral("PCMA/8000/1");
const QString kUlawName = QStringLiteral("G711 uLaw");
const QString kAlawName = QStringLiteral("G711 aLaw");

QStringList translated(const QStringList& names, QString (*translate)(const QString&)) {
  QStringList result;
  for (const QString& name : names) result.append(translate(name));
  return result;
}

}  // namespace

// Payload names compare without case, as the engine does.
QString CodecLists::displayName(const QString& payloadName) {
  if (payloadName.compare(kUlawPayload, Qt::CaseInsensitive) == 0) return kUlawName;
  if (payloadName.compare(kAlawPayload, Qt::CaseInsensitive) == 0) return kAlawName;
  return payloadName;
}

QString CodecLists::payloadName(const QString& displayName) {
  if (displayName == kUlawName) return kUlawPayload;
  if (displayName == kAlawName) return kAlawPayload;
  return displayName;
}

void CodecLists::load(const std::optional<codecpriorities::CodecFile>& file,
                      const QStringList& engineCodecs) {
  if (file) {
    m_enabled = translated(file->enabled, &CodecLists::displayName);
    m_disabled = translated(file->disabled, &CodecLists::displayName);
  } else {
    // Without a file, G729 and G723 start enabled and nothing starts disabled, before the engine's
    // codecs are added below.
    m_enabled = {QStringLiteral("G729/8000/1"), QStringLiteral("G723/8000/1")};
    m_disabled.clear();
  }
  // Names are compared as payload names and without case. For example, with no file and engine
  // codecs "PCMU/8000/1" and "g729/8000/1", only "G711 uLaw" is appended to the disabled list.
  const QStringList named = toFile().enabled + toFile().disabled;
  for (const QString& codec : engineCodecs)
    if (!named.contains(codec, Qt::CaseInsensitive)) m_disabled.append(displayName(codec));
}

codecpriorities::CodecFile CodecLists::toFile() const {
  return {translated(m_enabled, &CodecLists::payloadName),
          translated(m_disabled, &CodecLists::payloadName)};
}

void CodecLists::move(QStringList& from, QStringList& to, QList<int> rows) {
  std::sort(rows.begin(), rows.end());
  // Sorting and dropping duplicates keeps list order. For example, rows {3,1,1} become {1,3}, so
  // from[1] is appended and then from[3]. Removing from the back keeps row 1 valid after row 3
  // goes. Rows out of range are skipped.
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  for (int row : rows)
    if (row >= 0 && row < from.size()) to.append(from[row]);
  for (auto row = rows.rbegin(); row != rows.rend(); ++row)
    if (*row >= 0 && *row < from.size()) from.removeAt(*row);
}

void CodecLists::enableAll() {
  m_enabled.append(m_disabled);
  m_disabled.clear();
}

void CodecLists::disableAll() {
  m_disabled.append(m_enabled);
  m_enabled.clear();
}

std::optional<int> CodecLists::raise(const QList<int>& rows) {
  if (rows.size() != 1 || rows.front() <= 0 || rows.front() >= m_enabled.size())
    return std::nullopt;
  m_enabled.swapItemsAt(rows.front(), rows.front() - 1);
  return rows.front() - 1;
}

std::optional<int> CodecLists::lower(const QList<int>& rows) {
  if (rows.size() != 1 || rows.front() < 0 || rows.front() >= m_enabled.size() - 1)
    return std::nullopt;
  m_enabled.swapItemsAt(rows.front(), rows.front() + 1);
  return rows.front() + 1;
}
