/*
 * Checks one datagram as a SIP message and can build a 400 answer for a faulty request. check()
 * resets the validator, then vets the raw header bytes, the start line, every header, the
 * mandatory headers and, for an SDP body, its line order. Each failing step goes through fail(),
 * which keeps only the first reason. rejection() copies the Via, From, To, Call-ID and CSeq values
 * that checkHeader recorded. The From, To, Call-ID and CSeq slots are string_views into the
 * checked datagram, so rejection() must run while that buffer is unchanged.
 */
#include "SipDatagramValidator.h"

#include <cctype>
#include <cstdint>

namespace kestrovia {

namespace {

constexpr std::string_view kCrlf = "\r\n";

// Includes CR and LF, so trim also strips line ends left inside folded header values.
bool isWhite(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Letters, digits and ten marks. Anything else, bytes of 0x80 and above included, is not a token
// character.
bool isTokenChar(char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  switch (c) {
    case '-':
    case '.':
    case '!':
    case '%':
    case '*':
    case '_':
    case '+':
    case '`':
    case '\'':
    case '~':
      return true;
    default:
      return false;
  }
}

bool isToken(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text)
    if (!isTokenChar(c)) return false;
  return true;
}

std::string_view trim(std::string_view text) {
  while (!text.empty() && isWhite(text.front())) text.remove_prefix(1);
  while (!text.empty() && isWhite(text.back())) text.remove_suffix(1);
  return text;
}

// ASCII-only lowering, independent of locale; other bytes pass unchanged.
char lowerChar(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (lowerChar(a[i]) != lowerChar(b[i])) return false;
  return true;
}

// Digits only, at most `max`.
bool readNumber(std::string_view text, std::uint64_t max, std::uint64_t* value = nullptr) {
  // Example: "256" with max 255 fails at the third digit. Leading zeros are accepted, so "007"
  // gives 7. More than 20 characters is refused before the loop.
  if (text.empty() || text.size() > 20) return false;
  std::uint64_t n = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    n = n * 10 + static_cast<std::uint64_t>(c - '0');
    if (n > max) return false;
  }
  if (value) *value = n;
  return true;
}

// Splits at top-level commas (not inside quotes or angle brackets).
template <typename Visit>
bool forEachElement(std::string_view value, Visit visit) {
  // Example: `<sip:a@x;p=1,2>, "B, C" <sip:b@y>` gives two elements. The commas inside angle
  // brackets and inside quotes do not split.
  bool quoted = false, escaped = false;
  int angle = 0;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= value.size(); ++i) {
    // The sentinel comma after the last character hands over the final element.
    const char c = i < value.size() ? value[i] : ',';
    if (quoted) {
      if (escaped)
        escaped = false;
      else if (c == '\\')
        escaped = true;
      else if (c == '"')
        quoted = false;
      if (i < value.size()) continue;
      // Still inside quotes at the sentinel means the quote was never closed.
      return false;  // unterminated quote
    }
    if (c == '"') quoted = true;
    if (c == '<') ++angle;
    // A '>' without its '<' fails at once; an unclosed '<' fails at the end.
    if (c == '>' && --angle < 0) return false;
    if (c == ',' && angle == 0) {
      if (!visit(trim(value.substr(start, i - start)))) return false;
      start = i + 1;
    }
  }
  return angle == 0;
}

// Skips a quoted string starting at text[at] == '"'; npos when unterminated.
std::size_t skipQuoted(std::string_view text, std::size_t at) {
  // A backslash skips the next character, so in `"a\"b"` the scan ends at the last quote.
  for (std::size_t i = at + 1; i < text.size(); ++i) {
    if (text[i] == '\\') {
      ++i;
      continue;
    }
    if (text[i] == '"') return i + 1;
  }
  return std::string_view::npos;
}

bool isUri(std::string_view uri) {
  const std::size_t colon = uri.find(':');
  // "sip:alice@host" has the scheme "sip". ":x" (empty scheme) and "sip:" (nothing after the
  // colon) are refused.
  if (colon == 0 || colon == std::string_view::npos || colon + 1 == uri.size()) return false;
  const char first = lowerChar(uri[0]);
  if (first < 'a' || first > 'z') return false;
  for (std::size_t i = 0; i < colon; ++i)
    if (!isTokenChar(uri[i])) return false;
  bool bracket = false;  // an IPv6 reference
  for (char c : uri) {
    if (isWhite(c) || c == '<' || c == '>' || c == '"' || static_cast<unsigned char>(c) < 0x20)
      return false;
    if (c == '[' || c == ']') {
      // A second '[' while one is open, or a ']' with none open, fails. "sip:[::1]:5060" passes;
      // "sip:[::1" fails at the final check.
      if (bracket == (c == '[')) return false;
      bracket = !bracket;
    }
  }
  return !bracket;
}

bool isParamValueChar(char c) { return isTokenChar(c) || c == ':' || c == '[' || c == ']'; }

// ";name[=value]" repeated, values tokens, host-like or quoted. `expires`
// receives a Contact's expires parameter.
bool areParams(std::string_view text, std::string_view* expires = nullptr) {
  text = trim(text);
  // Example: ";transport=udp;lr" is two parameters, the second without a value. A later "expires"
  // overwrites an earlier one.
  while (!text.empty()) {
    if (text.front() != ';') return false;
    text = trim(text.substr(1));
    std::size_t i = 0;
    while (i < text.size() && isTokenChar(text[i])) ++i;
    if (i == 0) return false;
    const std::string_view name = text.substr(0, i);
    text = trim(text.substr(i));
    if (!text.empty() && text.front() == '=') {
      text = trim(text.substr(1));
      std::size_t end = 0;
      if (!text.empty() && text.front() == '"') {
        end = skipQuoted(text, 0);
        if (end == std::string_view::npos) return false;
      } else {
        while (end < text.size() && isParamValueChar(text[end])) ++end;
        if (end == 0) return false;
      }
      if (expires && equalsIgnoringCase(name, "expires")) *expires = text.substr(0, end);
      text = trim(text.substr(end));
    }
  }
  return true;
}

// A display name with a bracketed URI, or a bare URI, then parameters.
bool isAddress(std::string_view value, std::string_view* expires = nullptr) {
  value = trim(value);
  std::size_t at = 0;
  if (!value.empty() && value.front() == '"') {
    // A quoted display name must be followed, after optional whitespace, by '<'.
    at = skipQuoted(value, 0);
    if (at == std::string_view::npos) return false;
    while (at < value.size() && isWhite(value[at])) ++at;
    if (at >= value.size() || value[at] != '<') return false;
  }
  const std::size_t open = value.find('<', at);
  // In a bare URI the first ';' starts the header parameters. "sip:bob@x;tag=1" gives the URI
  // "sip:bob@x" and the parameters ";tag=1".
  if (open == std::string_view::npos) {
    const std::size_t semicolon = value.find(';');
    return isUri(value.substr(0, semicolon)) &&
           (semicolon == std::string_view::npos || areParams(value.substr(semicolon), expires));
  }
  // An unquoted display name: tokens, and (leniently) UTF-8 letters.
  for (std::size_t i = at; i < open; ++i)
    if (!isTokenChar(value[i]) && !isWhite(value[i]) && static_cast<unsigned char>(value[i]) < 0x80)
      return false;
  // The URI is the text between the first '<' and the next '>'; whatever follows must be
  // parameters.
  const std::size_t close = value.find('>', open);
  if (close == std::string_view::npos) return false;
  return isUri(value.substr(open + 1, close - open - 1)) &&
         areParams(value.substr(close + 1), expires);
}

bool isHost(std::string_view host) {
  if (host.empty()) return false;
  // "[::1]" passes; "[]" fails because it is shorter than 3 characters.
  if (host.front() == '[') {
    if (host.back() != ']' || host.size() < 3) return false;
    for (char c : host.substr(1, host.size() - 2))
      if (!std::isxdigit(static_cast<unsigned char>(c)) && c != ':' && c != '.') return false;
    return true;
  }
  // Only letters, digits, '-' and '.' are allowed; the order of labels and dots is not checked.
  for (char c : host)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '.') return false;
  return true;
}

// "SIP / 2.0 / UDP host[:port] *(;param)"
bool isVia(std::string_view via) {
  std::string_view rest = via;
  // Reads three tokens separated by '/', such as "SIP", "2.0" and "UDP", with spaces allowed
  // around each slash.
  for (int part = 0; part < 3; ++part) {
    rest = trim(rest);
    std::size_t i = 0;
    while (i < rest.size() && isTokenChar(rest[i])) ++i;
    if (i == 0) return false;
    rest = rest.substr(i);
    if (part < 2) {
      rest = trim(rest);
      if (rest.empty() || rest.front() != '/') return false;
      rest = rest.substr(1);
    }
  }
  // The transport must be followed by whitespace before the host.
  if (rest.empty() || !isWhite(rest.front())) return false;
  rest = trim(rest);
  std::size_t end = 0;
  // A bracketed host ends at its ']', which is included.
  if (!rest.empty() && rest.front() == '[') {
    end = rest.find(']');
    if (end == std::string_view::npos) return false;
    ++end;
  } else {
    while (end < rest.size() && rest[end] != ':' && rest[end] != ';' && !isWhite(rest[end])) ++end;
  }
  if (!isHost(rest.substr(0, end))) return false;
  rest = trim(rest.substr(end));
  if (!rest.empty() && rest.front() == ':') {
    rest = trim(rest.substr(1));
    std::size_t digits = 0;
    while (digits < rest.size() && rest[digits] >= '0' && rest[digits] <= '9') ++digits;
    std::uint64_t port = 0;
    // ":5060" gives port 5060. Port 0 and values above 65535 are refused.
    if (!readNumber(rest.substr(0, digits), 65535, &port) || port == 0) return false;
    rest = rest.substr(digits);
  }
  return areParams(rest);
}

bool isCallId(std::string_view id) {
  if (id.empty()) return false;
  std::size_t ats = 0;
  for (char c : id) {
    const auto u = static_cast<unsigned char>(c);
    // Only visible ASCII is allowed: no spaces, controls or bytes of 0x7f and above.
    if (u <= 0x20 || u >= 0x7f) return false;
    if (c == '@') ++ats;
  }
  // "abc@host" passes; "a@b@c", "@host" and "abc@" are refused.
  return ats <= 1 && id.front() != '@' && id.back() != '@';
}

std::string_view mediaType(std::string_view contentType) {
  // "application/sdp; charset=x" gives "application/sdp".
  return trim(contentType.substr(0, contentType.find(';')));
}

bool hasTag(std::string_view to) {
  // When the value has a '>', only the text after it is searched, so a ";tag" inside a bracketed
  // URI does not count.
  const std::size_t close = to.find('>');
  std::string_view params = close == std::string_view::npos ? to : to.substr(close);
  for (std::size_t at = params.find(';'); at != std::string_view::npos;
       at = params.find(';', at + 1)) {
    const std::string_view rest = trim(params.substr(at + 1));
    // Any parameter whose name starts with "tag" (in any case) counts.
    if (rest.size() >= 3 && equalsIgnoringCase(rest.substr(0, 3), "tag")) return true;
  }
  return false;
}

// Fields split by single spaces, as SDP writes them.
std::size_t countFields(std::string_view text) {
  if (text.empty()) return 0;
  std::size_t fields = 1;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != ' ') continue;
    // "a  b" and "a b " give 0, because they contain an empty field.
    if (i + 1 == text.size() || text[i + 1] == ' ') return 0;  // empty field
    ++fields;
  }
  return text.front() == ' ' ? 0 : fields;
}

bool isConnection(std::string_view value) {
  // Example: "IN IP4 host" has 3 fields, and its characters 3 to 6 are "IP4 ".
  if (countFields(value) != 3 || value.substr(0, 3) != "IN ") return false;
  const std::string_view type = value.substr(3, 4);
  return type == "IP4 " || type == "IP6 ";
}

bool isMedia(std::string_view value) {
  if (countFields(value) < 4) return false;
  const std::size_t first = value.find(' ');
  const std::size_t second = value.find(' ', first + 1);
  // "audio 49170/2 RTP/AVP 0" gives "49170/2", which is cut to the port "49170"; port 0 also
  // passes.
  std::string_view port = value.substr(first + 1, second - first - 1);
  port = port.substr(0, port.find('/'));
  return readNumber(port, 65535);
}

bool isTiming(std::string_view value) {
  if (countFields(value) != 2) return false;
  const std::size_t space = value.find(' ');
  // The start and stop times of a t= line, such as "0 0".
  return readNumber(value.substr(0, space), UINT64_MAX / 10) &&
         readNumber(value.substr(space + 1), UINT64_MAX / 10);
}

}  // namespace

bool SipDatagramValidator::fail(std::string_view reason) {
  // Later faults keep the first reason, which becomes the reason phrase of the 400.
  if (m_reason.empty()) m_reason = reason;
  return false;
}

bool SipDatagramValidator::check(std::string_view datagram) {
  *this = SipDatagramValidator{};
  if (datagram.empty()) return fail("Empty datagram");
  std::size_t start = 0;
  while (start < datagram.size() && (datagram[start] == '\r' || datagram[start] == '\n')) ++start;
  // A datagram of nothing but CR and LF is treated as a keep-alive and accepted.
  if (start == datagram.size()) return true;  // keep-alive
  datagram.remove_prefix(start);
  const std::size_t headEnd = datagram.find("\r\n\r\n");
  if (headEnd == std::string_view::npos) return fail("Incomplete message");
  // The head keeps the last line's CRLF, so every header line ends in CRLF. This lets a CR always
  // be followed by an index inside the head.
  const std::string_view head = datagram.substr(0, headEnd + 2);
  for (std::size_t i = 0; i < head.size(); ++i) {
    const auto c = static_cast<unsigned char>(head[i]);
    if (c == 0) return fail("NUL byte in headers");
    // Leading CRs and LFs were skipped, so the head never starts with an LF and head[i - 1] exists
    // for any LF.
    if (c == '\r' && head[i + 1] != '\n') return fail("Bare CR in headers");
    if (c == '\n' && head[i - 1] != '\r') return fail("Bare LF in headers");
    if ((c < 0x20 && c != '\t' && c != '\r' && c != '\n') || c == 0x7f)
      return fail("Control character in headers");
  }
  const std::size_t lineEnd = head.find(kCrlf);
  if (!checkStartLine(head.substr(0, lineEnd))) return false;
  const bool headersSound = readHeaders(head.substr(lineEnd + 2));
  // Computed before the header verdict is used, so a request with a faulty header can still be
  // answered, as long as the copied headers were read. Responses and ACK never get an answer.
  m_answerable = m_request && m_method != "ACK" && m_viaCount > 0 && !m_from.empty() &&
                 !m_to.empty() && !m_callId.empty() && !m_cseq.empty();
  if (!headersSound) return false;
  if (!checkRequired()) return false;
  return checkBody(datagram.substr(headEnd + 4));
}

bool SipDatagramValidator::checkStartLine(std::string_view line) {
  // Example: "SIP/2.0 486 Busy Here". Characters 8 to 10 hold the code, which must be 100 to 699,
  // followed by a space or the end of the line.
  if (line.rfind("SIP/", 0) == 0) {
    if (line.rfind("SIP/2.0 ", 0) != 0) return fail("Bad SIP version");
    std::uint64_t status = 0;
    if (line.size() < 11 || !readNumber(line.substr(8, 3), 699, &status) || status < 100 ||
        (line.size() > 11 && line[11] != ' '))
      return fail("Malformed status line");
    return true;
  }
  // "INVITE sip:bob@x SIP/2.0" splits at its first two spaces into the method, the URI and the
  // version.
  const std::size_t first = line.find(' ');
  const std::size_t second = first == std::string_view::npos ? first : line.find(' ', first + 1);
  if (second == std::string_view::npos) return fail("Malformed request line");
  m_method = line.substr(0, first);
  if (!isToken(m_method)) return fail("Malformed request line");
  if (!isUri(line.substr(first + 1, second - first - 1))) return fail("Bad Request-URI");
  const std::string_view version = line.substr(second + 1);
  if (version != "SIP/2.0") return fail("Bad SIP version");
  m_request = true;
  return true;
}

// Reads every header, so the ones an answer copies are known even when
// another one is wrong; the first fault is the reason.
bool SipDatagramValidator::readHeaders(std::string_view head) {
  bool sound = true;
  std::size_t at = 0;
  while (at < head.size()) {
    // Lines starting with a space or tab are folded into this header, so "Subject: a\r\n b" is one
    // header.
    std::size_t end = head.find(kCrlf, at);
    // Continuation lines (starting with SP or HT) belong to this header.
    while (end + 2 < head.size() && (head[end + 2] == ' ' || head[end + 2] == '\t'))
      end = head.find(kCrlf, end + 2);
    const std::string_view line = head.substr(at, end - at);
    at = end + 2;
    // An empty line, or one starting with whitespace, cannot open a header.
    if (line.empty() || line.front() == ' ' || line.front() == '\t') {
      sound = fail("Malformed header line");
      continue;
    }
    const std::size_t colon = line.find(':');
    const std::string_view name =
        colon == std::string_view::npos ? std::string_view{} : trim(line.substr(0, colon));
    if (!isToken(name)) {
      sound = fail("Malformed header line");
      continue;
    }
    if (!checkHeader({name, trim(line.substr(colon + 1))})) sound = false;
  }
  return sound;
}

bool SipDatagramValidator::checkSingle(std::string_view& slot, std::string_view value,
                                       std::string_view reason) {
  // An empty slot means "not seen yet". Every value that reaches here has passed a check that
  // refuses empty text, so emptiness marks absence.
  if (!slot.empty()) return fail(reason);
  slot = value;
  return true;
}

bool SipDatagramValidator::checkHeader(const Header& header) {
  // Names compare case-insensitively; `compact` is the one-letter form, such as "v" for Via.
  const auto is = [&](std::string_view full, std::string_view compact = {}) {
    return equalsIgnoringCase(header.name, full) ||
           (!compact.empty() && equalsIgnoringCase(header.name, compact));
  };
  const std::string_view value = header.value;
  if (is("Via", "v")) {
    // One Via line may list several comma-separated hops; each hop is checked, and the whole line
    // is kept as one slot.
    if (!forEachElement(value, [](std::string_view via) { return isVia(via); }))
      return fail("Bad Via header");
    // More than kMaxVias Via lines fails the check.
    if (m_viaCount == kMaxVias) return fail("Too many Via headers");
    m_vias[m_viaCount++] = value;
    return true;
  }
  if (is("From", "f"))
    return isAddress(value) ? checkSingle(m_from, value, "Duplicate From header")
                            : fail("Bad From header");
  if (is("To", "t"))
    return isAddress(value) ? checkSingle(m_to, value, "Duplicate To header")
                            : fail("Bad To header");
  if (is("Call-ID", "i"))
    return isCallId(value) ? checkSingle(m_callId, value, "Duplicate Call-ID header")
                           : fail("Bad Call-ID header");
  if (is("CSeq")) {
    // "314159 INVITE" gives the number "314159" and the method "INVITE"; the number may be at most
    // 2^31 - 1.
    const std::size_t space = value.find_first_of(" \t\r\n");
    const std::string_view method =
        space == std::string_view::npos ? std::string_view{} : trim(value.substr(space));
    if (!readNumber(value.substr(0, space), 0x7fffffff) || !isToken(method))
      return fail("Bad CSeq header");
    if (!checkSingle(m_cseq, value, "Duplicate CSeq header")) return false;
    // In a request the CSeq method must equal the method on the request line.
    if (m_request && method != m_method) return fail("CSeq method does not match");
    return true;
  }
  if (is("Max-Forwards"))
    return readNumber(value, 255) ? checkSingle(m_maxForwards, value, "Duplicate Max-Forwards")
                                  : fail("Bad Max-Forwards header");
  // Expires is only checked, not stored.
  if (is("Expires")) return readNumber(value, 0xffffffff) || fail("Bad Expires header");
  if (is("Content-Length", "l"))
    return readNumber(value, 65535)
               ? checkSingle(m_contentLength, value, "Duplicate Content-Length header")
               : fail("Bad Content-Length header");
  if (is("Content-Type", "c")) {
    const std::string_view type = mediaType(value);
    const std::size_t slash = type.find('/');
    if (slash == std::string_view::npos || !isToken(trim(type.substr(0, slash))) ||
        !isToken(trim(type.substr(slash + 1))))
      return fail("Bad Content-Type header");
    return checkSingle(m_contentType, value, "Duplicate Content-Type header");
  }
  if (is("Contact", "m")) {
    // The wildcard Contact "*" is accepted as it is.
    if (value == "*") return true;
    const bool sound = forEachElement(value, [](std::string_view contact) {
      std::string_view expires;
      return isAddress(contact, &expires) && (expires.empty() || readNumber(expires, 0xffffffff));
    });
    return sound || fail("Bad Contact header");
  }
  // Headers not named here are accepted without checks.
  return true;
}

// The order of these checks decides which missing header is reported.
bool SipDatagramValidator::checkRequired() {
  if (m_viaCount == 0) return fail("Missing Via header");
  if (m_from.empty()) return fail("Missing From header");
  if (m_to.empty()) return fail("Missing To header");
  if (m_callId.empty()) return fail("Missing Call-ID header");
  if (m_cseq.empty()) return fail("Missing CSeq header");
  return true;
}

bool SipDatagramValidator::checkBody(std::string_view body) {
  // liblinphone itself leaves Content-Length out of bodiless requests (ACK, BYE).
  if (m_contentLength.empty()) return body.empty() || fail("Body without Content-Length");
  std::uint64_t length = 0;
  readNumber(m_contentLength, 65535, &length);
  // Content-Length must match the body exactly. A Content-Length of 10 with a 12-byte body fails
  // as short.
  if (length > body.size()) return fail("Content-Length beyond the datagram");
  if (length < body.size()) return fail("Content-Length short of the body");
  if (body.empty()) return true;
  if (m_contentType.empty()) return fail("Body without Content-Type");
  // Bodies other than SDP are not inspected.
  if (!equalsIgnoringCase(mediaType(m_contentType), "application/sdp")) return true;

  // v, o and s open the description; t comes before the first m; every
  // media has a c of its own or the session's.
  enum class Expect { Version, Origin, Name, Rest } expect = Expect::Version;
  bool sessionConnection = false, mediaConnection = false, timing = false;
  int media = 0;
  std::size_t at = 0;
  // Lines are split at LF, and a CR before the LF is removed.
  while (at < body.size()) {
    std::size_t end = body.find('\n', at);
    if (end == std::string_view::npos) end = body.size();
    std::string_view line = body.substr(at, end - at);
    at = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // An empty last line, as left by a body ending in a blank line or a lone CR, ends the scan
    // instead of failing as malformed.
    if (line.empty() && at >= body.size()) break;
    if (line.find('\0') != std::string_view::npos) return fail("NUL byte in SDP");
    // Each line must be a lowercase letter followed by '='.
    if (line.size() < 2 || line[1] != '=' || line[0] < 'a' || line[0] > 'z')
      return fail("Malformed SDP line");
    const char type = line[0];
    const std::string_view value = line.substr(2);
    // The first three lines must be v=0, an o= line with 6 fields, then s=, in that order.
    switch (expect) {
      case Expect::Version:
        if (type != 'v' || value != "0") return fail("SDP must start with v=0");
        expect = Expect::Origin;
        continue;
      case Expect::Origin:
        if (type != 'o' || countFields(value) != 6) return fail("Missing or bad SDP o= line");
        expect = Expect::Name;
        continue;
      case Expect::Name:
        if (type != 's') return fail("Missing SDP s= line");
        expect = Expect::Rest;
        continue;
      case Expect::Rest:
        break;
    }
    if (type == 'v' || type == 'o' || type == 's') {
      // After the opening lines, v, o or s may appear again only after an m= line.
      if (media == 0) return fail("SDP lines out of order");
    } else if (type == 'c') {
      if (!isConnection(value)) return fail("Bad SDP c= line");
      (media == 0 ? sessionConnection : mediaConnection) = true;
    } else if (type == 't') {
      if (media > 0) return fail("SDP lines out of order");
      if (!isTiming(value)) return fail("Bad SDP t= line");
      timing = true;
    } else if (type == 'm') {
      if (!timing) return fail("Missing SDP t= line");
      // Checks that the media being closed had a connection line. The last media is checked after
      // the loop.
      if (media > 0 && !sessionConnection && !mediaConnection) return fail("Missing SDP c= line");
      if (!isMedia(value)) return fail("Bad SDP m= line");
      ++media;
      // Each new media starts without a c= line of its own.
      mediaConnection = false;
    }
  }
  if (expect != Expect::Rest) return fail("SDP cut short");
  if (!timing) return fail("Missing SDP t= line");
  if (media == 0) return fail("Missing SDP m= line");
  if (!sessionConnection && !mediaConnection) return fail("Missing SDP c= line");
  return true;
}

std::string SipDatagramValidator::rejection() const {
  // Empty when nothing failed, or when the message cannot be answered.
  if (!m_answerable || m_reason.empty()) return {};
  std::string answer = "SIP/2.0 400 ";
  answer.append(m_reason).append(kCrlf);
  for (std::size_t i = 0; i < m_viaCount; ++i)
    answer.append("Via: ").append(m_vias[i]).append(kCrlf);
  answer.append("From: ").append(m_from).append(kCrlf);
  answer.append("To: ").append(m_to);
  // Gives the answer's To a tag when the request's To has none.
  if (!hasTag(m_to)) answer.append(";tag=guard400");
  answer.append(kCrlf);
  answer.append("Call-ID: ").append(m_callId).append(kCrlf);
  answer.append("CSeq: ").append(m_cseq).append(kCrlf);
  answer.append("Content-Length: 0\r\n\r\n");
  return answer;
}

}  // namespace kestrovia
