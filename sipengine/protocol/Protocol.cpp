/*
 * Encodes and decodes the messages between library and engine. A frame is a 4-byte little-endian
 * payload length followed by the payload. The payload holds a version byte, a type byte and a
 * 4-byte sequence, then fields tagged 'i' with a 4-byte integer or 's' with a 4-byte length and
 * that many bytes. FrameReader buffers received bytes and yields one payload at a time, which
 * decodePayload then validates. A message with one integer field has an 11-byte payload and a
 * 15-byte frame.
 */
#include "Protocol.h"

#include <cstring>

namespace kestrovia::protocol {

namespace {

// Lowest byte first: 0x01020304 is written as 04 03 02 01.
void putU32(std::string& out, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

std::uint32_t getU32(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

}  // namespace

// Returns nullopt for an index past the end or a field of the other kind, so callers test presence
// and kind in one step.
std::optional<std::int32_t> Message::integer(std::size_t index) const {
  if (index >= fields.size()) return std::nullopt;
  if (const auto* value = std::get_if<std::int32_t>(&fields[index])) return *value;
  return std::nullopt;
}

std::optional<std::string> Message::text(std::size_t index) const {
  if (index >= fields.size()) return std::nullopt;
  if (const auto* value = std::get_if<std::string>(&fields[index])) return *value;
  return std::nullopt;
}

Message makeMessage(std::uint8_t type, std::uint32_t sequence, std::vector<Field> fields) {
  Message message;
  message.type = type;
  message.sequence = sequence;
  message.fields = std::move(fields);
  return message;
}

std::string encode(const Message& message) {
  std::string payload;
  payload.push_back(static_cast<char>(kProtocolVersion));
  payload.push_back(static_cast<char>(message.type));
  putU32(payload, message.sequence);
  for (const Field& field : message.fields) {
    if (const auto* value = std::get_if<std::int32_t>(&field)) {
      payload.push_back('i');
      putU32(payload, static_cast<std::uint32_t>(*value));
    } else {
      // When there is no NUL, find returns npos, so the cut falls at kMaxString.
      std::string text = std::get<std::string>(field);
      // Strings are C strings on both ends: cut at a NUL and at the limit.
      text = text.substr(0, std::min(text.find('\0'), kMaxString));
      payload.push_back('s');
      putU32(payload, static_cast<std::uint32_t>(text.size()));
      payload += text;
    }
  }
  std::string frame;
  // The length prefix counts only the payload, not its own 4 bytes.
  putU32(frame, static_cast<std::uint32_t>(payload.size()));
  return frame + payload;
}

std::optional<Message> decodePayload(std::string_view payload, std::string* error) {
  auto fail = [error](const char* text) -> std::optional<Message> {
    if (error) *error = text;
    return std::nullopt;
  };
  const auto* p = reinterpret_cast<const unsigned char*>(payload.data());
  const std::size_t size = payload.size();
  // Six bytes form the fixed header; whatever follows must be whole fields.
  if (size < 6) return fail("payload shorter than its header");
  if (size > kMaxPayload) return fail("payload too long");
  if (p[0] != kProtocolVersion) return fail("unknown protocol version");
  Message message;
  message.type = p[1];
  message.sequence = getU32(p + 2);
  std::size_t at = 6;
  while (at < size) {
    if (message.fields.size() >= kMaxFields) return fail("too many fields");
    const unsigned char kind = p[at++];
    // at was below size before the tag byte was taken, so size - at cannot underflow.
    if (size - at < 4) return fail("truncated field");
    const std::uint32_t value = getU32(p + at);
    at += 4;
    if (kind == 'i') {
      message.fields.emplace_back(static_cast<std::int32_t>(value));
    } else if (kind == 's') {
      if (value > kMaxString) return fail("string field too long");
      // Written as size - at < value so the check cannot overflow, as at + value could.
      if (size - at < value) return fail("truncated string field");
      std::string text(reinterpret_cast<const char*>(p + at), value);
      if (text.find('\0') != std::string::npos) return fail("NUL inside a string field");
      message.fields.emplace_back(std::move(text));
      at += value;
    } else {
      return fail("unknown field kind");
    }
  }
  return message;
}

void FrameReader::append(const char* data, std::size_t size) {
  // When every byte has been consumed the buffer is emptied. Otherwise consumed bytes are dropped
  // only once they exceed 64 KiB, so not every append shifts the buffer.
  if (m_offset > 0 && m_offset == m_buffer.size()) {
    m_buffer.clear();
    m_offset = 0;
  } else if (m_offset > 65536) {
    m_buffer.erase(0, m_offset);
    m_offset = 0;
  }
  m_buffer.append(data, size);
}

// Returns NeedMore until the 4-byte length and the whole payload are buffered. A length outside
// 6..kMaxPayload gives Broken and leaves the offset where it was, so the caller must discard the
// reader.
FrameReader::Status FrameReader::next(std::string* payload, std::string* error) {
  const std::size_t available = m_buffer.size() - m_offset;
  if (available < 4) return Status::NeedMore;
  const std::uint32_t length =
      getU32(reinterpret_cast<const unsigned char*>(m_buffer.data() + m_offset));
  if (length < 6 || length > kMaxPayload) {
    if (error) *error = "frame length " + std::to_string(length) + " out of range";
    return Status::Broken;
  }
  if (available - 4 < length) return Status::NeedMore;
  payload->assign(m_buffer, m_offset + 4, length);
  m_offset += 4 + length;
  return Status::Payload;
}

}  // namespace kestrovia::protocol
