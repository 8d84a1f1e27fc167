#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

// The archive layout of every data file: 32-bit little-endian integers and
// length-prefixed strings. A string is written in its wide form:
//   FF FE FF, then the length in UTF-16 code units
//     (one byte when < 0xFF; FF + 16 bits when < 0xFFFE; FF FFFF + 32 bits),
//   then the UTF-16LE code units, no terminator.
// The reader also takes the 8-bit form (the same length prefix without the
// FE FF wide mark, then single-byte characters in Windows-1252, the code
// page older writers used, whatever the locale).
class ArchiveWriter {
 public:
  void writeInt32(int32_t value);
  void writeString(const QString& value);
  const QByteArray& bytes() const { return m_bytes; }

 private:
  void writeUInt16(uint16_t value);
  void writeUInt32(uint32_t value);
  QByteArray m_bytes;
};

// Reads untrusted bytes: any value that runs past the end fails the read,
// and once failed every later read fails too, so a caller may read a whole
// record and check ok() once.
class ArchiveReader {
 public:
  explicit ArchiveReader(QByteArray bytes);

  bool readInt32(int32_t& value);
  bool readString(QString& value);
  bool ok() const { return m_ok; }
  bool atEnd() const { return m_position >= m_bytes.size(); }

 private:
  bool readBytes(void* out, qsizetype count);
  bool readUInt8(uint8_t& value);
  bool readUInt16(uint16_t& value);
  bool readUInt32(uint32_t& value);
  bool readLengthOrMark(uint32_t& length, bool& mark);
  bool readLength(uint32_t& length, bool& wide);
  bool fail();

  QByteArray m_bytes;
  qsizetype m_position = 0;
  bool m_ok = true;
};
