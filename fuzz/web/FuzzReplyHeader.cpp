#include <cstdint>
#include <cstdlib>

#include "web/ReplyHeaderReader.h"

// The reader sees the bytes a server sends, one at a time, as the socket
// loop feeds them.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  ReplyHeaderReader reader;
  for (const char byte : input) {
    if (reader.push(byte) != ReplyHeaderReader::State::Reading) break;
  }
  if (!input.startsWith(reader.bytes())) std::abort();
  if (reader.bytes().size() > ReplyHeaderReader::kMaxHeaderBytes) std::abort();
  if (reader.state() == ReplyHeaderReader::State::Complete && !reader.bytes().endsWith('\n'))
    std::abort();
  return 0;
}
