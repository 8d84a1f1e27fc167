#pragma once

// Checks one SIP datagram before liblinphone parses it. liblinphone 5.1
// crashes on some malformed messages and stops reading from a sender after
// others (a Content-Length beyond the datagram, NUL bytes): what it may not
// see is refused here. A plain parser over the bytes, no allocation.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace kestrovia {

class SipDatagramValidator {
 public:
  // Vias kept for the answer; a request with more is refused.
  static constexpr std::size_t kMaxVias = 32;

  // Checks `datagram`; true when liblinphone may have it. A datagram of
  // nothing but CR and LF (a keep-alive) passes.
  bool check(std::string_view datagram);

  // Why the last check failed: the reason phrase of our 400.
  std::string_view reason() const { return m_reason; }
  // "SIP/2.0 400 <reason>" for the last refused datagram, or empty when no
  // answer is possible (a response, an ACK, or headers too broken to copy).
  std::string rejection() const;

 private:
  struct Header {
    std::string_view name;
    std::string_view value;  // continuation lines included, trimmed
  };
  bool fail(std::string_view reason);
  bool checkStartLine(std::string_view line);
  bool readHeaders(std::string_view head);
  bool checkHeader(const Header& header);
  bool checkSingle(std::string_view& slot, std::string_view value, std::string_view reason);
  bool checkRequired();
  bool checkBody(std::string_view body);

  std::string_view m_reason;
  bool m_request = false;
  std::string_view m_method;
  std::array<std::string_view, kMaxVias> m_vias{};
  std::size_t m_viaCount = 0;
  std::string_view m_from, m_to, m_callId, m_cseq, m_maxForwards, m_contentLength, m_contentType;
  bool m_answerable = false;  // the headers an answer copies are sound
};

}  // namespace kestrovia
