/*
 * Serves HTTP/1.0 on the loopback address from one background thread: acceptLoop waits on the
 * listening socket and a stop pipe, then serve reads the header, parses the request line and
 * Content-Length, reads the body and passes the request to the handler. Every reply, the
 * listener's own refusals included, goes through reply, which applies the optional filter before
 * sendReply frames it. Connections are handled one after another and closed after a single reply,
 * so each socket gets send and receive timeouts to keep a silent client from holding the loop.
 */
#include "HttpListener.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <optional>
#include <stdexcept>

namespace {

// Draining an oversized body lets the client read our refusal instead of a
// connection reset.
constexpr size_t kMaxDrainBytes = 1024 * 1024;

// Codes not listed here, such as the 500 sent when the handler throws, go out with the phrase
// "Error".
const char* reasonPhrase(int status) {
  switch (status) {
    case 200:
      return "OK";
    case 400:
      return "Bad Request";
    case 403:
      return "Forbidden";
    case 404:
      return "Not Found";
    case 405:
      return "Method Not Allowed";
    case 409:
      return "Conflict";
    case 413:
      return "Payload Too Large";
    default:
      return "Error";
  }
}

void setTimeouts(int socket) {
  // A kSocketTimeoutMs of 5000 gives 5 whole seconds; a recv or send idle that long fails, which
  // readHeader and readBody treat as the end of the connection.
  timeval timeout{HttpListener::kSocketTimeoutMs / 1000, 0};
  setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
}

// kStopped stands for a peer that closed, a receive error and a timeout alike; serve sends nothing
// for it.
enum class HeaderRead { kComplete, kTooLarge, kStopped };

// Reads until the blank line that ends the header; the bytes after it are
// the start of the body.
HeaderRead readHeader(int connection, std::string& header, std::string& bodyStart) {
  std::string data;
  char buffer[1024];
  // The size test comes before the search, so once the buffered bytes pass kMaxHeaderBytes the
  // request is refused as too large even if the last recv brought the blank line.
  while (data.size() <= HttpListener::kMaxHeaderBytes) {
    size_t end = data.find("\r\n\r\n");
    if (end != std::string::npos) {
      // The header keeps the CRLF of its last line, so every header line, the last included, ends
      // in "\r\n" for contentLength's search.
      header = data.substr(0, end + 2);
      bodyStart = data.substr(end + 4);
      return HeaderRead::kComplete;
    }
    ssize_t count = recv(connection, buffer, sizeof buffer, 0);
    if (count <= 0) return HeaderRead::kStopped;
    data.append(buffer, static_cast<size_t>(count));
  }
  return HeaderRead::kTooLarge;
}

std::string lowerCase(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// The declared body length; 0 when there is none, nullopt when it is not a
// number.
std::optional<size_t> contentLength(const std::string& header) {
  // Lower-casing the copy lets the field name match in any case; the leading "\r\n" keeps the
  // match to the start of a header line.
  std::string lower = lowerCase(header);
  size_t start = lower.find("\r\ncontent-length:");
  if (start == std::string::npos) return 0;
  start += std::strlen("\r\ncontent-length:");
  size_t end = lower.find("\r\n", start);
  std::string value = lower.substr(start, end - start);
  // Spaces around the number are trimmed: "Content-Length:  42 " yields "42". A value of only
  // spaces becomes empty and is refused below.
  value.erase(0, value.find_first_not_of(' '));
  value.erase(value.find_last_not_of(' ') + 1);
  // At most 18 digits keeps the number below the range of a 64-bit unsigned value, so stoull
  // cannot throw out_of_range here.
  if (value.empty() || value.size() > 18 ||
      value.find_first_not_of("0123456789") != std::string::npos) {
    return std::nullopt;
  }
  return std::stoull(value);
}

// "GET /a?b=<?xml x?> HTTP/1.0": the target runs from the first space to the
// last one before the version.
std::optional<HttpRequest> parseRequestLine(const std::string& header) {
  std::string line = header.substr(0, header.find("\r\n"));
  size_t first = line.find(' ');
  size_t last = line.rfind(' ');
  // With one space or none, last is not beyond first and the line is refused; so is a line whose
  // last word does not start with "HTTP/".
  if (first == std::string::npos || last <= first || line.compare(last + 1, 5, "HTTP/") != 0) {
    return std::nullopt;
  }
  return HttpRequest{line.substr(0, first), line.substr(first + 1, last - first - 1), ""};
}

bool readBody(int connection, std::string& body, size_t length) {
  char buffer[4096];
  while (body.size() < length) {
    // Each recv asks for no more than is still missing, so bytes past the requested length stay
    // unread on the socket.
    ssize_t count = recv(connection, buffer, std::min(sizeof buffer, length - body.size()), 0);
    if (count <= 0) return false;
    body.append(buffer, static_cast<size_t>(count));
  }
  return true;
}

void sendAll(int connection, const std::string& data) {
  size_t sent = 0;
  while (sent < data.size()) {
    // MSG_NOSIGNAL makes a write to a closed peer return an error instead of raising SIGPIPE; on
    // any failure the rest of the reply is dropped.
    ssize_t count = send(connection, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
    if (count <= 0) return;
    sent += static_cast<size_t>(count);
  }
}

void sendReply(int connection, const ServiceReply& reply) {
  // Content-Length is taken from the body after the filter has run, so a filter that changes the
  // body's length still gets a matching header.
  std::string head = "HTTP/1.0 " + std::to_string(reply.status) + " " + reasonPhrase(reply.status) +
                     "\r\nContent-Type: " + reply.contentType +
                     "\r\nContent-Length: " + std::to_string(reply.body.size()) +
                     "\r\nConnection: close\r\n\r\n";
  sendAll(connection, head + reply.body);
}

}  // namespace

HttpListener::HttpListener(int port, size_t maxBodyBytes, Handler handler, ReplyFilter filter)
    : m_maxBodyBytes(maxBodyBytes), m_handler(std::move(handler)), m_filter(std::move(filter)) {
  // Non-blocking, so a stale readiness never leaves accept() waiting.
  m_listenSocket = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  int reuse = 1;
  setsockopt(m_listenSocket, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  // Port 0 lets the system choose; getsockname then reads the chosen port back into address for
  // m_port.
  if (m_listenSocket < 0 ||
      bind(m_listenSocket, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
      listen(m_listenSocket, 16) != 0 || pipe2(m_stopPipe, O_CLOEXEC) != 0 ||
      getsockname(m_listenSocket, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
    // errno is copied before close, which may overwrite it.
    std::string reason = std::strerror(errno);
    if (m_listenSocket >= 0) close(m_listenSocket);
    throw std::runtime_error("cannot listen on 127.0.0.1 port " + std::to_string(port) + ": " +
                             reason);
  }
  m_port = ntohs(address.sin_port);
  m_thread = std::thread([this] { acceptLoop(); });
}

HttpListener::~HttpListener() {
  char stop = 1;
  // One byte on the pipe wakes poll in acceptLoop, which then returns; it must be written before
  // join, or join would wait forever. The descriptors are closed only after join, so the thread
  // never uses a closed one.
  [[maybe_unused]] ssize_t written = write(m_stopPipe[1], &stop, 1);
  m_thread.join();
  close(m_listenSocket);
  close(m_stopPipe[0]);
  close(m_stopPipe[1]);
}

void HttpListener::acceptLoop() {
  pollfd waits[2] = {{m_listenSocket, POLLIN, 0}, {m_stopPipe[0], POLLIN, 0}};
  // A poll interrupted by a signal is retried; any other poll failure ends the loop.
  while (poll(waits, 2, -1) >= 0 || errno == EINTR) {
    // The stop pipe is checked first, so a stop request wins over a waiting connection.
    if (waits[1].revents != 0) return;
    if (waits[0].revents == 0) continue;
    int connection = accept4(m_listenSocket, nullptr, nullptr, SOCK_CLOEXEC);
    // As the listening socket is non-blocking, a connection gone between poll and accept4 fails
    // here and the loop goes back to waiting.
    if (connection < 0) continue;
    setTimeouts(connection);
    serve(connection);
    close(connection);
  }
}

void HttpListener::serve(int connection) {
  std::string header;
  std::string body;
  switch (readHeader(connection, header, body)) {
    case HeaderRead::kStopped:
      return;
    case HeaderRead::kTooLarge:
      return reply(connection, errorReply(413, "request too large"));
    case HeaderRead::kComplete:
      break;
  }
  auto request = parseRequestLine(header);
  auto length = contentLength(header);
  if (!request || !length) return reply(connection, errorReply(400, "bad request"));
  if (*length > m_maxBodyBytes) {
    // The bytes already read after the header count toward the drain; at most kMaxDrainBytes are
    // read before the 413 goes out.
    readBody(connection, body, std::min(*length, kMaxDrainBytes));
    return reply(connection, errorReply(413, "request too large"));
  }
  // A body cut short by a close or a timeout gets no reply.
  if (!readBody(connection, body, *length)) return;
  // The first recv may have run past the body; substr keeps exactly the declared length.
  // Content-Length 5 with "helloX" already read gives "hello".
  request->body = body.substr(0, *length);
  try {
    reply(connection, m_handler(*request));
  } catch (const std::exception&) {
    reply(connection, errorReply(500, "server error"));
  }
}

void HttpListener::reply(int connection, ServiceReply reply) {
  // The filter edits this copy in place before it is framed and sent.
  if (m_filter) m_filter(reply);
  sendReply(connection, reply);
}
