/*
 * Feeds reply bytes one by one into a header buffer, counting each line's length to spot the empty
 * line that ends it.
 */
#include "web/ReplyHeaderReader.h"

ReplyHeaderReader::State ReplyHeaderReader::push(char byte) {
  if (m_state != State::Reading) return m_state;
  if (m_bytes.size() >= kMaxHeaderBytes) return m_state = State::TooLong;
  m_bytes.append(byte);
  if (byte == '\n') {
    if (m_lineLength == 0) m_state = State::Complete;
    m_lineLength = 0;
  } else if (byte != '\r') {
    ++m_lineLength;
  }
  return m_state;
}
