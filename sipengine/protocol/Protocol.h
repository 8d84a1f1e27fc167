#pragma once

// The message protocol between Kestrovia.so and the kestrovia-engine process.
//
// A frame is a 32-bit little-endian payload length followed by the payload
// (at most kMaxPayload bytes). A payload is:
//   u8 protocol version (kProtocolVersion), u8 message type, u32 LE sequence,
//   then fields, each 'i' + i32 LE, or 's' + u32 LE length + bytes (at most
//   kMaxString bytes, no NUL).
// Every field is checked when read; a payload that does not parse is dropped
// with a message, a frame whose length is out of range ends the connection.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace kestrovia::protocol {

inline constexpr std::uint8_t kProtocolVersion = 1;
inline constexpr std::size_t kMaxPayload = 64 * 1024;
inline constexpr std::size_t kMaxString = 4096;
inline constexpr std::size_t kMaxFields = 32;
// The engine's exit status when it leaves on purpose to be replaced by a
// fresh one (memory grown by liblinphone): restarted at once, not a death.
inline constexpr int kRecycleExitStatus = 75;

// Requests, library -> engine.
enum class Request : std::uint8_t {
  Init = 1,            // i size, i sprt, i first incoming call id
  Register = 2,        // i account, s identity, s registrar, s realm, s user, s password,
                       // s proxy ("" = none), i one, i rereg, i rtrp, i keep
  Encryption = 3,      // i sip switch, i rtp switch
  MakeCall = 4,        // i call, i account, s uri
  Release = 5,         // i call
  Hold = 6,            // i call
  Retrieve = 7,        // i call
  Answer = 8,          // i call, i status
  Transfer = 9,        // i call, s uri
  RecordStart = 10,    // i call, s path
  RecordStop = 11,     // -
  Conference = 12,     // i call
  Dtmf = 13,           // i call, s digit, i one
  CodecPriority = 14,  // s codec id, i priority
  Codecs = 15,         // - ; the reply is a Codecs event
  Shutdown = 16,       // - ; un-register, then the engine exits
};

// Events, engine -> library.
enum class Event : std::uint8_t {
  Hello = 64,          // i protocol version, i pid
  Reply = 65,          // i result (sequence = the request's)
  RegState = 66,       // i account, i sip status
  CallState = 67,      // i call, i state (1..6)
  CallIncoming = 68,   // i call, s remote uri
  DtmfDigit = 69,      // i call, i digit (character code)
  HoldConfirm = 70,    // i call
  Codecs = 71,         // s codec id... (sequence = the request's)
  CallEndReason = 72,  // i call, i sip status, s reason phrase
  TransferState = 73,  // i call, i transfer state (1, 5, 6)
  RegReason = 74,      // i account, i sip status, s why (before that RegState)
};

using Field = std::variant<std::int32_t, std::string>;

struct Message {
  std::uint8_t type = 0;
  std::uint32_t sequence = 0;
  std::vector<Field> fields;

  // Typed access; nullopt when the field is missing or of the other kind.
  std::optional<std::int32_t> integer(std::size_t index) const;
  std::optional<std::string> text(std::size_t index) const;
};

// Builds one frame (length prefix included).
std::string encode(const Message& message);

// Parses one payload (without its length prefix). On failure returns nullopt
// and describes the fault in *error.
std::optional<Message> decodePayload(std::string_view payload, std::string* error);

// Accumulates bytes from a stream socket and cuts them into payloads.
class FrameReader {
 public:
  enum class Status { Payload, NeedMore, Broken };

  void append(const char* data, std::size_t size);
  // Payload: *payload holds the next payload. NeedMore: wait for bytes.
  // Broken: the length prefix is out of range; the stream cannot be resynced.
  Status next(std::string* payload, std::string* error);
  std::size_t buffered() const { return m_buffer.size() - m_offset; }

 private:
  std::string m_buffer;
  std::size_t m_offset = 0;
};

// Convenience builders.
Message makeMessage(std::uint8_t type, std::uint32_t sequence, std::vector<Field> fields);

}  // namespace kestrovia::protocol
