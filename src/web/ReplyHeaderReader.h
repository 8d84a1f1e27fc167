#pragma once

#include <QByteArray>

// Collects a reply header fed one byte at a time: status line, header lines
// and the blank line that ends them. A LF ends a line; a LF ending a line
// with no characters other than CR ends the header and belongs to it.
class ReplyHeaderReader {
 public:
  enum class State { Reading, Complete, TooLong };
  // A server that never sends the blank line must not exhaust memory.
  static constexpr qsizetype kMaxHeaderBytes = 64 * 1024;

  State push(char byte);
  State state() const { return m_state; }
  const QByteArray& bytes() const { return m_bytes; }

 private:
  QByteArray m_bytes;
  qsizetype m_lineLength = 0;
  State m_state = State::Reading;
};
