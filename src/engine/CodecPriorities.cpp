#include "engine/CodecPriorities.h"

#include "engine/EngineLibrary.h"
#include "platform/Archive.h"
#include "platform/Text.h"

namespace codecpriorities {
namespace {

constexpr int kHighestPriority = 255;

bool readList(ArchiveReader& reader, QStringList& list) {
  int32_t count = 0;
  if (!reader.readInt32(count) || count < 0 || count > kMaxCodecsPerList) return false;
  for (int32_t i = 0; i < count; ++i) {
    QString codec;
    if (!reader.readString(codec)) return false;
    list.append(codec);
  }
  return true;
}

void writeList(ArchiveWriter& writer, const QStringList& list) {
  writer.writeInt32(static_cast<int32_t>(list.size()));
  for (const QString& codec : list) writer.writeString(codec);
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

Priorities forFile(const std::optional<CodecFile>& file) {
  Priorities calls = defaults();
  if (!file) {
    const Priorities again = defaults();
    calls.insert(calls.end(), again.begin(), again.end());
    return calls;
  }
  int priority = kHighestPriority;
  for (const QString& codec : file->enabled) calls.emplace_back(text::toAnsi(codec), priority--);
  for (const QString& codec : file->disabled) calls.emplace_back(text::toAnsi(codec), 0);
  return calls;
}

void apply(EngineLibrary& engine, const Priorities& priorities) {
  for (const auto& [codec, priority] : priorities) engine.setCodecPriority(codec, priority);
}

}  // namespace codecpriorities
