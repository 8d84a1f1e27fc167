/*
 * Sends one HTTP/1.0 GET or form POST over a non-blocking IPv4 socket and reads the reply until
 * the server closes. SendRequest parses the address with ParseUrl, resolves the host, and connects
 * within the timeout. It then sends the request, reads the header byte by byte and reads the body
 * in pieces, all against one shared deadline. A POST reply body is XORed with the repeating key
 * before the exchange is filled in. Every wait goes through poll, so no step blocks past its
 * deadline.
 */
#include "web/Request.h"

#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/Text.h"
#include "web/ReplyHeaderReader.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr char kScrambleKey[] = "Rb8Tq2Lx5Vn9Hk3Mz7Pd1Wc4Jf6Gs0";
// sizeof counts the terminating zero, which must not take part in the XOR.
constexpr qsizetype kScrambleKeyLength = sizeof(kScrambleKey) - 1;
// The body is read in pieces of this size, and the size limit is checked once per piece.
constexpr qsizetype kBodyPieceBytes = 511;

// Owns one non-blocking, close-on-exec IPv4 TCP descriptor and closes it on destruction. Copying
// is deleted so the descriptor is closed once. A failed socket() leaves -1, which connectWithin
// refuses.
class Socket {
 public:
  Socket() : m_fd(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0)) {}
  ~Socket() {
    if (m_fd >= 0) ::close(m_fd);
  }
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;
  int fd() const { return m_fd; }

 private:
  int m_fd;
};

enum class Wait { Ready, TimedOut, Failed };

Wait waitFor(int fd, short events, Clock::time_point deadline) {
  for (;;) {
    // The time left is rounded up, so a remainder of 0.4 ms still polls for 1 ms instead of timing
    // out early. A signal interrupting poll restarts the loop with the time then left.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return Wait::TimedOut;
    pollfd entry{fd, events, 0};
    const int ready = ::poll(&entry, 1, static_cast<int>(left.count()));
    if (ready > 0) return Wait::Ready;
    if (ready == 0) return Wait::TimedOut;
    if (errno != EINTR) return Wait::Failed;
  }
}

// Takes the first IPv4 address that getaddrinfo returns and sets the port from the URL. An empty
// host is refused before any lookup.
std::optional<sockaddr_in> resolve(const UrlParts& url) {
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (url.host.isEmpty() || ::getaddrinfo(url.host.constData(), nullptr, &hints, &found) != 0)
    return std::nullopt;
  sockaddr_in address{};
  // The address is copied out before freeaddrinfo releases the list it points into.
  std::memcpy(&address, found->ai_addr, sizeof(address));
  ::freeaddrinfo(found);
  // The port is 80 unless ParseUrl found another, and ParseUrl keeps it within 1-65535, so the
  // cast does not truncate.
  address.sin_port = htons(static_cast<uint16_t>(url.port));
  return address;
}

bool connectWithin(const Socket& socket, const sockaddr_in& address,
                   std::chrono::milliseconds timeout) {
  if (socket.fd() < 0) return false;
  const auto* target = reinterpret_cast<const sockaddr*>(&address);
  // A non-blocking connect usually answers EINPROGRESS. Completion is then signalled by
  // writability, and the outcome is read from SO_ERROR.
  if (::connect(socket.fd(), target, sizeof(address)) == 0) return true;
  if (errno != EINPROGRESS) return false;
  if (waitFor(socket.fd(), POLLOUT, Clock::now() + timeout) != Wait::Ready) return false;
  int error = 0;
  socklen_t length = sizeof(error);
  return ::getsockopt(socket.fd(), SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
}

// Sends the rest until every byte is out. A full send buffer waits for writability against the
// shared deadline. MSG_NOSIGNAL turns a closed peer into an error instead of SIGPIPE.
bool sendAll(int fd, const QByteArray& bytes, Clock::time_point deadline) {
  qsizetype sent = 0;
  while (sent < bytes.size()) {
    const ssize_t written = ::send(fd, bytes.constData() + sent,
                                   static_cast<size_t>(bytes.size() - sent), MSG_NOSIGNAL);
    if (written > 0) {
      sent += written;
    } else if (written < 0 && errno != EAGAIN && errno != EINTR) {
      return false;
    } else if (waitFor(fd, POLLOUT, deadline) != Wait::Ready) {
      return false;
    }
  }
  return true;
}

// A closed connection and a failed receive both end a reading phase, as
// they always did; only a server that stays silent past the deadline fails
// the exchange.
enum class Received { Data, Ended, TimedOut };

// Returns the size of the first non-empty read in `count`. An orderly close (recv returns 0), any
// error other than EAGAIN/EINTR, or a failed poll all yield Ended.
Received receive(int fd, char* buffer, qsizetype capacity, Clock::time_point deadline,
                 qsizetype& count) {
  for (;;) {
    const ssize_t got = ::recv(fd, buffer, static_cast<size_t>(capacity), 0);
    if (got > 0) {
      count = got;
      return Received::Data;
    }
    if (got == 0 || (errno != EAGAIN && errno != EINTR)) return Received::Ended;
    const Wait wait = waitFor(fd, POLLIN, deadline);
    if (wait == Wait::TimedOut) return Received::TimedOut;
    if (wait == Wait::Failed) return Received::Ended;
  }
}

// The header is read one byte at a time so that no body byte is consumed.
std::optional<QByteArray> readHeader(int fd, Clock::time_point deadline) {
  ReplyHeaderReader header;
  char byte = 0;
  qsizetype count = 0;
  while (header.state() == ReplyHeaderReader::State::Reading) {
    const Received received = receive(fd, &byte, 1, deadline, count);
    if (received == Received::TimedOut) return std::nullopt;
    // A connection closed mid-header still yields what was read. Only an over-long header or a
    // timeout fails.
    if (received == Received::Ended) break;
    header.push(byte);
  }
  if (header.state() == ReplyHeaderReader::State::TooLong) return std::nullopt;
  return header.bytes();
}

std::optional<QByteArray> readBody(int fd, Clock::time_point deadline) {
  QByteArray body;
  char piece[kBodyPieceBytes];
  qsizetype count = 0;
  for (;;) {
    const Received received = receive(fd, piece, kBodyPieceBytes, deadline, count);
    if (received == Received::TimedOut) return std::nullopt;
    if (received == Received::Ended) return body;
    // The size is checked before appending, so a reply that would pass kMaxBodyBytes fails whole
    // instead of being cut. For example, 1048570 bytes held plus a 10-byte piece fails.
    if (body.size() + count > Request::kMaxBodyBytes) return std::nullopt;
    body.append(piece, count);
  }
}

QByteArray upToFirstZero(const QByteArray& bytes) {
  const qsizetype zeroAt = bytes.indexOf('\0');
  return zeroAt < 0 ? bytes : bytes.left(zeroAt);
}

QByteArray asciiUpper(QByteArray bytes) {
  for (char& c : bytes) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return bytes;
}

// ParseUrl calls this on the upper-cased address, so lower-case letters are already folded. Any
// other character, such as '/' or '?', ends the host and starts the path.
bool isHostCharacter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == ':';
}

// The decimal number at the start of `digits`, 0 when there is none; stops
// before it could overflow, since any value past 65535 is refused anyway.
int leadingPort(const QByteArray& digits) {
  int port = 0;
  for (const char c : digits) {
    // Once the value is past 65535 no further digit is added. For example, "700000" stops at
    // 70000, which ParseUrl then refuses.
    if (c < '0' || c > '9' || port > 65535) break;
    port = port * 10 + (c - '0');
  }
  return port;
}

QByteArray requestBytes(Request::Method method, const UrlParts& url, const QByteArray& body) {
  QByteArray bytes;
  // With HTTP/1.0 the server closes after the reply, and that close is what ends readBody.
  bytes += (method == Request::Method::Post ? "POST " : "GET ") + url.path + " HTTP/1.0\r\n";
  bytes +=
      "Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, application/vnd.ms-excel, "
      "application/msword, application/vnd.ms-powerpoint, */*\r\n";
  bytes += "Accept-Language: en-us\r\n";
  bytes += "Accept-Encoding: gzip, deflate\r\n";
  bytes += "User-Agent: Mozilla/4.0\r\n";
  // Content-Length is sent only when there is a body, and Content-Type only for a POST.
  if (!body.isEmpty()) bytes += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
  bytes += "Host: " + url.host + "\r\n";
  if (method == Request::Method::Post)
    bytes += "Content-Type: application/x-www-form-urlencoded\r\n";
  bytes += "\r\n";
  bytes += body;
  return bytes;
}

}  // namespace

std::optional<UrlParts> Request::ParseUrl(const QString& url) {
  const QByteArray original = text::toAnsi(url);
  const QByteArray upper = asciiUpper(original);
  UrlParts parts;
  qsizetype position = 0;
  const qsizetype colonAt = upper.indexOf(':');
  parts.scheme = colonAt < 0 ? QByteArray("HTTP") : upper.left(colonAt);
  if (colonAt >= 0) position = colonAt + 1;
  if (upper.mid(position, 2) == "//") position += 2;
  qsizetype hostEnd = position;
  while (hostEnd < upper.size() && isHostCharacter(upper[hostEnd])) ++hostEnd;
  parts.host = upper.mid(position, hostEnd - position);
  parts.path = original.mid(hostEnd);
  if (parts.path.isEmpty()) parts.path = "/";
  const qsizetype portColonAt = parts.host.indexOf(':');
  if (portColonAt >= 0) {
    parts.port = leadingPort(parts.host.mid(portColonAt + 1));
    parts.host.truncate(portColonAt);
  }
  const bool fits = parts.scheme.size() <= kMaxSchemeLength &&
                    parts.host.size() <= kMaxHostLength && parts.path.size() <= kMaxPathLength;
  if (!fits || parts.port < 1 || parts.port > 65535) return std::nullopt;
  return parts;
}

void Request::Descramble(char* bytes, qsizetype count) {
  for (qsizetype i = 0; i < count; ++i) bytes[i] ^= kScrambleKey[i % kScrambleKeyLength];
}

bool Request::SendRequest(Method method, const QString& url, const QString& body,
                          RequestExchange& exchange) const {
  const auto parts = ParseUrl(url);
  // Only plain HTTP is spoken; any other scheme is refused before the lookup.
  if (!parts || parts->scheme != "HTTP") return false;
  const auto address = resolve(*parts);
  if (!address) return false;
  const Socket socket;
  // The connect has its own full timeout, and the deadline for sending and reading starts only
  // after it.
  if (!connectWithin(socket, *address, m_timeout)) return false;
  const QByteArray bodyBytes = method == Method::Post ? text::toAnsi(body) : QByteArray();
  const QByteArray request = requestBytes(method, *parts, bodyBytes);
  const auto deadline = Clock::now() + m_timeout;
  if (!sendAll(socket.fd(), request, deadline)) return false;
  // The header and the body share the one deadline set above.
  const auto header = readHeader(socket.fd(), deadline);
  if (!header) return false;
  auto reply = readBody(socket.fd(), deadline);
  if (!reply) return false;
  if (method == Method::Post) Descramble(reply->data(), reply->size());
  // The request and header texts stop at the first zero byte, while the body is converted whole.
  exchange.requestText = text::fromAnsi(upToFirstZero(request));
  exchange.headerText = text::fromAnsi(upToFirstZero(*header));
  exchange.body = text::fromAnsi(*reply);
  return true;
}
