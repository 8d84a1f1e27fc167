/*
 * Builds the codec priority calls for the engine, and reads and writes the codec file. The file
 * holds two counted string lists, enabled first and then disabled; encode writes them and decode
 * reads them back. forFile turns a decoded file, or no file, into an ordered list of codec and
 * priority pairs. apply then makes one engine call for each pair.
 */
#include "engine/CodecPriorities.h"

#include <algorithm>

#include "engine/EngineLibrary.h"
#include "platform/Archive.h"
#include "platform/Text.h"

namespace codecpriorities {
namespace {

constexpr int kHighestPriority = 255;

bool readList(ArchiveReader& reader, QStringList& list) {
  int32_t count = 0;
  // A negative or oversized count, or any string that fails to read, makes decode give nullopt for
  // the whole file.
  if (!reader.readInt32(count) || count < 0 || count > kMaxCodecsPerList) return false;
  for (int32_t i = 0; i < count; ++i) {
    QString codec;
    if (!reader.readString(codec)) return false;
    list.append(codec);
  }
  return true;
}

// Never more than the reader takes back: a longer list would make the whole
// file unreadable at the next start.
void writeList(ArchiveWriter& writer, const QStringList& list) {
  const QStringList kept = list.mid(0, kMaxCodecsPerList);
  writer.writeInt32(static_cast<int32_t>(kept.size()));
  for (const QString& codec : kept) writer.writeString(codec);
}

bool named(const Priorities& calls, const QString& codec) {
  for (const auto& [name, priority] : calls)
    if (QString::fromLatin1(name).compare(codec, Qt::CaseInsensitive) == 0) return true;
  return false;
}

}  // namespace

Priorities defaults() {
  return {{"G729/8000/1", kHighestPriority},
          {"G723/8000/1", 0},
          {"PCMU/8000/1", 0},
          {"PCMA/8000/1", 0}};
}

std::optional<CodecFile> decode(const QByteArray& bytes) {
  ArchiveReader reader(bytes);
  CodecFile file;
  if (!readList(reader, file.enabled) || !readList(reader, file.disabled)) return std::nullopt;
  return file;
}

QByteArray encode(const CodecFile& file) {
  ArchiveWriter writer;
  writeList(writer, file.enabled);
  writeList(writer, file.disabled);
  return writer.bytes();
}

Priorities forFile(const std::optional<CodecFile>& file, const QStringList& engineCodecs) {
  Priorities calls = defaults();
  if (!file) {
    const Priorities again = defaults();
    // With no readable file, the default calls go out twice in a row.
    calls.insert(calls.end(), again.begin(), again.end());
  } else {
    int priority = kHighestPriority;
    for (const QString& codec : file->enabled)
      calls.emplace_back(text::toAnsi(codec), std::max(priority--, 0));
    for (const QString& codec : file->disabled) calls.emplace_back(text::toAnsi(codec), 0);
  }
  for (const QString& codec : engineCodecs)
    if (!named(calls, codec)) calls.emplace_back(text::toAnsi(codec), 0);
  return calls;
}

void apply(EngineLibrary& engine, const Priorities& priorities) {
  for (const auto& [codec, priority] : priorities) engine.setCodecPriority(codec, priority);
}

}  // namespace codecpriorities
