/*
 * Keeps three call lists, dialled, received and missed, in m_lists indexed by CallType, and
 * mirrors each new entry into the matching category of the shared CallTree. LogEndedCall turns one
 * finished line into up to three LogCall entries, and each LogCall both inserts and trims to the
 * Number of Calls limit. m_revision goes up whenever a list gains or loses entries, which lets a
 * saver skip unchanged lists; fileBytes writes the lists as an archive.
 */
#include "history/CallLog.h"

#include <algorithm>
#include <cstdio>

#include "calls/LineRecord.h"
#include "platform/Archive.h"
#include "platform/Text.h"

namespace {

// Used when the setting is zero, negative or no number.
constexpr int kDefaultLimit = 10;

QString dialledTooltip(const CallLogEntry& entry) {
  // An empty duration means the dialled call never connected, so it gets the cancelled wording.
  if (entry.duration.isEmpty())
    return QStringLiteral("\nName               ") + entry.number +
           QStringLiteral("\nNumber            ") + entry.number +
           QStringLiteral("\nComments       Cancelled Call\n");
  return QStringLiteral("\nName                ") + entry.number +
         QStringLiteral("\nNumber            ") + entry.number +
         QStringLiteral("\nDuration            ") + entry.duration +
         QStringLiteral("\nComments       Answered Call\n");
}

// The date text already ends in a line feed, so Duration starts its own line.
QString receivedTooltip(const CallLogEntry& entry) {
  return QStringLiteral("\nNAME                ") + entry.number +
         QStringLiteral("\nNubmer             ") + entry.number +
         QStringLiteral("\nTime                  ") + entry.date +
         QStringLiteral("Duration            ") + entry.duration + QStringLiteral("\n");
}

QString missedTooltip(const CallLogEntry& entry) {
  return QStringLiteral("\nNAME                ") + entry.number +
         QStringLiteral("\nNubmer             ") + entry.number +
         QStringLiteral("\nTime                  ") + entry.date + QStringLiteral("\n");
}

}  // namespace

CallLog::CallLog(CallTree& tree) : m_tree(tree) {}

// The newest entry goes last in its list and first in the tree; both keep
// the newest `limit`.
void CallLog::LogCall(const QString& number, const QString& duration, CallType type,
                      const QDateTime& localTime, const QString& callsKeptSetting) {
  // Limit 10 with 10 entries: the new call makes 11, full is true and the oldest is erased,
  // leaving 10. With 9 entries full is false and all 10 stay.
  const int limit = limitOf(callsKeptSetting);
  std::vector<CallTreeItem>& items = m_tree.itemsUnder(categoryText(type));
  std::vector<CallLogEntry>& entries = list(type);
  // Taken before the insert, so trimming only happens when the list was already at the limit; then
  // size is at least limit and the erase range is valid.
  const bool full = static_cast<int>(entries.size()) >= limit;
  if (number != kAdjust) {
    // The name repeats the number; a missed call keeps no duration.
    CallLogEntry entry{number, number, asctimeText(localTime),
                       type == CallType::Missed ? QString() : duration};
    // The tree gets the entry at the front and the list at the back, which is why trimming drops
    // the list's front and the tree's tail.
    CallTree::insertFirst(items, treeItem(entry, type));
    entries.push_back(std::move(entry));
    ++m_revision;
  }
  if (!full) return;
  // With kAdjust, lowering the setting from 10 to 5 erases the 5 oldest and counts as a change; at
  // exactly the limit nothing is erased and the revision stays.
  if (static_cast<int>(entries.size()) > limit) ++m_revision;
  entries.erase(entries.begin(), entries.end() - limit);
  CallTree::keepFirst(items, static_cast<std::size_t>(limit));
}

// One call can give more than one entry: an offered call that was never
// answered here is missed, and if it connected it is received too.
void CallLog::LogEndedCall(const LineRecord& line, const QDateTime& localTime,
                           const QString& callsKeptSetting) {
  const auto log = [&](const QString& number, const QString& duration, CallType type) {
    LogCall(number, duration, type, localTime, callsKeptSetting);
  };
  // The checks are independent, so one line can log into several lists; only the connected
  // branches pass strDuration, and a connected line whose chCallType is neither 'I' nor 'C' logs
  // nothing there.
  if (line.bIncoming && !line.bAnswering) log(line.strCallerNumber, {}, CallType::Missed);
  if (line.bDialing && !line.bAnswering) log(line.strDialedNumber, {}, CallType::Dialled);
  if (line.bConnected && line.chCallType == 'I')
    log(line.strCallerNumber, line.strDuration, CallType::Received);
  else if (line.bConnected && line.chCallType == 'C')
    log(line.strDialedNumber, line.strDuration, CallType::Dialled);
}

const std::vector<CallLogEntry>& CallLog::entries(CallType type) const {
  // Indexed by the enum's order, Dialled 0, Received 1, Missed 2, matching the array's three
  // lists.
  return m_lists[static_cast<std::size_t>(type)];
}

std::vector<CallLogEntry>& CallLog::list(CallType type) {
  return m_lists[static_cast<std::size_t>(type)];
}

QByteArray CallLog::fileBytes() const {
  ArchiveWriter archive;
  // All three counts come first, then the entries in the same type order as the counts.
  for (CallType type : {CallType::Dialled, CallType::Received, CallType::Missed})
    archive.writeInt32(static_cast<int32_t>(entries(type).size()));
  for (CallType type : {CallType::Dialled, CallType::Received, CallType::Missed}) {
    for (const CallLogEntry& entry : entries(type)) {
      archive.writeString(entry.number);
      archive.writeString(entry.name);
      archive.writeString(entry.date);
      // Missed entries are written without a duration.
      if (type != CallType::Missed) archive.writeString(entry.duration);
    }
  }
  return archive.bytes();
}

QString CallLog::categoryText(CallType type) {
  switch (type) {
    case CallType::Dialled:
      return QStringLiteral("Dialed Calls");
    case CallType::Received:
      return QStringLiteral("Received Calls");
    case CallType::Missed:
      return QStringLiteral("Missed Calls");
  }
  // Reached only for a value outside the enum.
  return {};
}

CallTreeItem CallLog::treeItem(const CallLogEntry& entry, CallType type) {
  switch (type) {
    case CallType::Dialled:
      // A dialled call with no duration gets the unanswered picture.
      return {entry.number,
              entry.duration.isEmpty() ? CallTreeItem::kUnanswered : CallTreeItem::kAnswered,
              dialledTooltip(entry),
              {}};
    case CallType::Received:
      return {entry.number, CallTreeItem::kAnswered, receivedTooltip(entry), {}};
    case CallType::Missed:
      return {entry.number, CallTreeItem::kUnanswered, missedTooltip(entry), {}};
  }
  return {};
}

int CallLog::limitOf(const QString& callsKeptSetting) {
  // "7" gives 7, "250" is capped to 100, and "0" gives 10.
  const int value = text::cInteger(callsKeptSetting);
  if (value <= 0) return kDefaultLimit;
  return std::min(value, kMaxEntries);
}

QString CallLog::asctimeText(const QDateTime& localTime) {
  static const char* const kDays[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
  static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const QDate date = localTime.date();
  const QTime time = localTime.time();
  char text[64];
  // %3d pads the day to three characters, so 6 December prints as "Dec  6"; Qt's dayOfWeek runs
  // from 1 for Monday to 7 for Sunday and month from 1 to 12, hence the minus one.
  std::snprintf(text, sizeof text, "%.3s %.3s%3d %.2d:%.2d:%.2d %d\n", kDays[date.dayOfWeek() - 1],
                kMonths[date.month() - 1], date.day(), time.hour(), time.minute(), time.second(),
                date.year());
  // The text is plain ASCII, so Latin-1 decoding keeps it as written.
  return QString::fromLatin1(text);
}
