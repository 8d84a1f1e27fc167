// Feeds arbitrary bytes to the frame reader and the payload decoder, in
// chunks of varying size, and checks that every decoded message encodes back
// to a frame that decodes to the same message.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "protocol/Protocol.h"

using namespace kestrovia::protocol;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FrameReader reader;
  std::size_t at = 0;
  while (at < size) {
    const std::size_t chunk = std::min<std::size_t>(size - at, 1 + data[at] % 64);
    reader.append(reinterpret_cast<const char*>(data + at), chunk);
    at += chunk;
    std::string payload, error;
    for (;;) {
      const auto status = reader.next(&payload, &error);
      if (status == FrameReader::Status::NeedMore) break;
      if (status == FrameReader::Status::Broken) return 0;
      if (auto message = decodePayload(payload, &error)) {
        const std::string frame = encode(*message);
        auto again = decodePayload(std::string_view(frame).substr(4), &error);
        if (!again || again->type != message->type || again->sequence != message->sequence ||
            again->fields != message->fields)
          std::abort();
      }
    }
  }
  // The raw bytes as one payload too.
  std::string error;
  decodePayload(std::string_view(reinterpret_cast<const char*>(data), size), &error);
  return 0;
}
