// Reads and writes of the data files' archive layout: a full account file
// and a 1000-record archive of strings, encoded, saved and read back.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>
#include <vector>

#include "account/SavedLogin.h"
#include "platform/Archive.h"
#include "platform/DataFile.h"

namespace {

struct Record {
  QString name;
  QString number;
};

// Builds the 1000 records once, on the first call, and hands back the same vector after that.
// Numbers are zero-padded to four digits; for example, i = 7 gives "+44 20 7946 0007".
const std::vector<Record>& records() {
  static const std::vector<Record> all = [] {
    std::vector<Record> made;
    for (int i = 0; i < 1000; ++i)
      made.push_back({QStringLiteral("Contact name %1").arg(i),
                      QStringLiteral("+44 20 7946 %1").arg(i, 4, 10, QLatin1Char('0'))});
    return made;
  }();
  return all;
}

// Each record is written as name, number, then its index as int32, so a reader must take them back
// in that same order, as BM_ReadThousandRecords does.
QByteArray thousandRecords() {
  ArchiveWriter writer;
  int32_t index = 0;
  for (const Record& record : records()) {
    writer.writeString(record.name);
    writer.writeString(record.number);
    writer.writeInt32(index++);
  }
  return writer.bytes();
}

void BM_WriteThousandRecords(benchmark::State& state) {
  // Called once before timing so the static build of the records is not counted in the first
  // iteration.
  records();
  for (auto _ : state) benchmark::DoNotOptimize(thousandRecords());
}
BENCHMARK(BM_WriteThousandRecords);

void BM_ReadThousandRecords(benchmark::State& state) {
  const QByteArray bytes = thousandRecords();
  for (auto _ : state) {
    ArchiveReader reader(bytes);
    QString name, number;
    int32_t index = 0;
    for (int i = 0; i < 1000; ++i) {
      reader.readString(name);
      reader.readString(number);
      reader.readInt32(index);
    }
    benchmark::DoNotOptimize(reader.ok());
  }
}
BENCHMARK(BM_ReadThousandRecords);

void BM_SaveAndReadThousandRecordFile(benchmark::State& state) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("contact_Kestrovia.bin"));
  // Opening for write creates an empty file at path before the loop, so every iteration replaces a
  // file that already exists.
  QFile(path).open(QIODevice::WriteOnly);
  const QByteArray bytes = thousandRecords();
  for (auto _ : state) {
    datafile::replaceExisting(path, bytes);
    benchmark::DoNotOptimize(datafile::read(path));
  }
}
BENCHMARK(BM_SaveAndReadThousandRecordFile);

void BM_AccountFileRoundTrip(benchmark::State& state) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("account_Kestrovia.bin"));
  QFile(path).open(QIODevice::WriteOnly);
  // Each iteration writes one saved login and reads it back through savedlogin's own file format.
  const SavedLogin login{1, QString(), QStringLiteral("subscriber1001"),
                         QStringLiteral("correct horse battery staple")};
  for (auto _ : state) {
    savedlogin::write(path, login);
    benchmark::DoNotOptimize(savedlogin::read(path));
  }
}
BENCHMARK(BM_AccountFileRoundTrip);

}  // namespace

BENCHMARK_MAIN();
