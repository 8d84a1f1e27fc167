/*
 * Writes and reads the little-endian archive layout. The writer always emits strings in wide form;
 * the reader takes wide or 8-bit strings. Every read passes through readBytes, which checks the
 * count against the bytes left and, like all reads, refuses once m_ok is false. So the first
 * failure makes each later read fail. A string is read as an optional wide mark, then a length
 * prefix, then its payload.
 */
#include "platform/Archive.h"

#include <cstring>

#include "platform/Text.h"

namespace {
constexpr uint8_t kByteEscape = 0xFF;
constexpr uint16_t kWideMark = 0xFFFE;
constexpr uint16_t kWordEscape = 0xFFFF;
}  // namespace

void ArchiveWriter::writeInt32(int32_t value) { writeUInt32(static_cast<uint32_t>(value)); }

void ArchiveWriter::writeUInt16(uint16_t value) {
  m_bytes.append(static_cast<char>(value & 0xFF));
  m_bytes.append(static_cast<char>(value >> 8));
}

void ArchiveWriter::writeUInt32(uint32_t value) {
  writeUInt16(static_cast<uint16_t>(value & 0xFFFF));
  writeUInt16(static_cast<uint16_t>(value >> 16));
}

void ArchiveWriter::writeString(const QString& value) {
  // Counts UTF-16 code units, not characters: a surrogate pair counts as 2.
  const auto length = static_cast<uint32_t>(value.size());
  // The wide mark is FF FE FF. Its 16-bit part 0xFFFE is never written as a length, so a reader
  // can tell the mark from a prefix.
  m_bytes.append(static_cast<char>(kByteEscape));
  writeUInt16(kWideMark);
  // Length 10 is written as 0A. Length 300 is FF 2C 01. Length 70000 is FF FF FF 70 11 01 00.
  // Length 65534 takes the 32-bit form, since FF FE FF would read as a second mark.
  if (length < kByteEscape) {
    m_bytes.append(static_cast<char>(length));
  } else if (length < kWideMark) {
    m_bytes.append(static_cast<char>(kByteEscape));
    writeUInt16(static_cast<uint16_t>(length));
  } else {
    m_bytes.append(static_cast<char>(kByteEscape));
    writeUInt16(kWordEscape);
    writeUInt32(length);
  }
  const qsizetype start = m_bytes.size();
  // The buffer is grown once, then filled in place, two bytes per unit, low byte first.
  m_bytes.resize(start + value.size() * 2);
  char* out = m_bytes.data() + start;
  for (QChar unit : value) {
    *out++ = static_cast<char>(unit.unicode() & 0xFF);
    *out++ = static_cast<char>(unit.unicode() >> 8);
  }
}

ArchiveReader::ArchiveReader(QByteArray bytes) : m_bytes(std::move(bytes)) {}

// Returns false so that callers can end with return fail().
bool ArchiveReader::fail() {
  m_ok = false;
  return false;
}

bool ArchiveReader::readBytes(void* out, qsizetype count) {
  // Comparing count with size minus position avoids overflowing position plus count.
  if (!m_ok || count < 0 || count > m_bytes.size() - m_position) return fail();
  std::memcpy(out, m_bytes.constData() + m_position, static_cast<size_t>(count));
  m_position += count;
  return true;
}

bool ArchiveReader::readUInt8(uint8_t& value) { return readBytes(&value, 1); }

bool ArchiveReader::readUInt16(uint16_t& value) {
  uint8_t bytes[2];
  if (!readBytes(bytes, 2)) return false;
  value = static_cast<uint16_t>(bytes[0] | (bytes[1] << 8));
  return true;
}

bool ArchiveReader::readUInt32(uint32_t& value) {
  uint16_t low = 0;
  uint16_t high = 0;
  if (!readUInt16(low) || !readUInt16(high)) return false;
  value = static_cast<uint32_t>(low) | (static_cast<uint32_t>(high) << 16);
  return true;
}

// The bits are reinterpreted, so FF FF FF FF reads as -1.
bool ArchiveReader::readInt32(int32_t& value) {
  uint32_t raw = 0;
  if (!readUInt32(raw)) return false;
  value = static_cast<int32_t>(raw);
  return true;
}

// One length prefix, or the wide mark FF FE FF in its place.
bool ArchiveReader::readLengthOrMark(uint32_t& length, bool& mark) {
  mark = false;
  uint8_t byteLength = 0;
  if (!readUInt8(byteLength)) return false;
  // Any byte below 0xFF is the length itself; 0xFF escapes to a 16-bit value.
  if (byteLength < kByteEscape) {
    length = byteLength;
    return true;
  }
  uint16_t wordLength = 0;
  if (!readUInt16(wordLength)) return false;
  if (wordLength == kWideMark) {
    mark = true;
    return true;
  }
  // 0xFFFF escapes once more, to a full 32-bit length.
  if (wordLength < kWordEscape) {
    length = wordLength;
    return true;
  }
  return readUInt32(length);
}

// The length prefix, after the wide mark when the string is UTF-16. A
// second mark is malformed; it is refused at once, however many follow.
bool ArchiveReader::readLength(uint32_t& length, bool& wide) {
  if (!readLengthOrMark(length, wide)) return false;
  if (!wide) return true;
  bool secondMark = false;
  if (!readLengthOrMark(length, secondMark)) return false;
  // Succeeds only when no second mark followed. Otherwise fail() sets the reader failed and
  // returns false.
  return !secondMark || fail();
}

bool ArchiveReader::readString(QString& value) {
  uint32_t length = 0;
  bool wide = false;
  if (!readLength(length, wide)) return false;
  const qsizetype remaining = m_bytes.size() - m_position;
  // The length is widened before doubling, so a 32-bit length near its maximum does not wrap.
  const qsizetype byteCount = wide ? qsizetype(length) * 2 : qsizetype(length);
  // Checked before allocating: a length beyond the input cannot be honoured.
  if (byteCount > remaining) return fail();
  const char* start = m_bytes.constData() + m_position;
  if (wide) {
    // The string is built unit by unit from byte pairs, so the input needs no alignment.
    QString result(static_cast<qsizetype>(length), Qt::Uninitialized);
    for (uint32_t i = 0; i < length; ++i) {
      const auto low = static_cast<uint8_t>(start[2 * i]);
      const auto high = static_cast<uint8_t>(start[2 * i + 1]);
      result[i] = QChar(static_cast<char16_t>(low | (high << 8)));
    }
    value = result;
  } else {
    // Without the mark, each byte is one Windows-1252 character.
    value = text::fromWindows1252(QByteArray(start, byteCount));
  }
  // The position moves only after the whole payload is taken; a refused length leaves it where it
  // was.
  m_position += byteCount;
  return true;
}
