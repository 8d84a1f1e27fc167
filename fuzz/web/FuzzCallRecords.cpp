/*
 * Feeds arbitrary UTF-8 text to both call-record readers and aborts when either reports an entry
 * count below zero or above its own limit.
 */
#include <cstdint>
#include <cstdlib>

#include "web/CallRecords.h"
#include "web/ServerCallLog.h"

namespace {

// Stands in for message boxes so parsing never waits on a user: show does nothing and every
// OK/Cancel question is answered OK.
class SilentMessages : public MessageBoxService {
 public:
  void show(const QString&, const QString&) override {}
  Answer askOkCancel(const QString&, const QString&) override { return Answer::Ok; }
};

}  // namespace

// Both readers of call records: the call-records page and the server call log.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString text =
      QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  SilentMessages messages;
  CallRecords records(messages);
  records.readPage(text);
  if (records.count() < 0 || records.count() > CallRecords::kMaxEntries) std::abort();
  ServerCallLog::Slots table;
  const int stored = ServerCallLog::readRecords(text, table);
  if (stored < 0 || stored > ServerCallLog::kMaxEntries) std::abort();
  return 0;
}
