// Feeds arbitrary bytes to the archive reader and the data file decoders:
// none may crash, read past the input or allocate from an unchecked length.
#include <cstddef>
#include <cstdint>

#include "account/SavedLogin.h"
#include "engine/CodecPriorities.h"
#include "platform/Archive.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  ArchiveReader reader(bytes);
  QString text;
  int32_t number = 0;
  while (reader.ok() && !reader.atEnd()) {
    if (!reader.readString(text)) break;
    reader.readInt32(number);
  }
  savedlogin::decode(bytes);
  codecpriorities::decode(bytes);
  return 0;
}
