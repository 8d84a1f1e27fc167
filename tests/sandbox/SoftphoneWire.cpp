/*
 * Acts as a client for a server on the loopback address, speaking raw HTTP over TCP the way the
 * softphone does. sendRaw connects through connectLoopback, writes the request in one send,
 * collects bytes until the peer closes or a timeout ends the read, and hands them to parseReply to
 * split status, header and body. postLikeSoftphone and getLikeSoftphone build their fixed request
 * texts on top of sendRaw. Only the POST reply body is passed through unscrambled, a cyclic XOR
 * that undoes itself when applied twice. extractTag pulls one value out of reply text.
 */
#include "SoftphoneWire.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Used only by unscrambled: byte i of the data is XORed with key[i % key length].
constexpr const char* kScrambleKey = "Rb8Tq2Lx5Vn9Hk3Mz7Pd1Wc4Jf6Gs0";

// Returns a connected descriptor, or -1 after closing it when connect fails. The five-second send
// and receive timeouts stop a silent server from blocking the test forever in send or recv.
int connectLoopback(int port) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  timeval timeout{5, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// Empty unless the data starts with "HTTP/" and holds the blank line that ends the headers. The
// status is the three characters after the first space, so "HTTP/1.0 200 OK" gives 200.
std::optional<WireReply> parseReply(const std::string& data) {
  size_t end = data.find("\r\n\r\n");
  if (data.compare(0, 5, "HTTP/") != 0 || end == std::string::npos) return std::nullopt;
  WireReply reply;
  reply.status = std::stoi(data.substr(data.find(' ') + 1, 3));
  // end + 2 keeps the CRLF of the last header line; end + 4 skips the whole blank line, so the
  // body is everything after it.
  reply.header = data.substr(0, end + 2);
  reply.body = data.substr(end + 4);
  return reply;
}

}  // namespace

std::optional<WireReply> sendRaw(int port, const std::string& request) {
  int fd = connectLoopback(port);
  if (fd < 0) return std::nullopt;
  // MSG_NOSIGNAL makes a peer that has already closed produce an error rather than a SIGPIPE that
  // would end the test process.
  send(fd, request.data(), request.size(), MSG_NOSIGNAL);
  std::string data;
  char buffer[511];
  ssize_t count;
  while ((count = recv(fd, buffer, sizeof buffer, 0)) > 0) data.append(buffer, count);
  // The reply is whatever arrived before the server closed or the receive timeout ended the loop;
  // a partial reply without the blank line parses as empty.
  close(fd);
  return parseReply(data);
}

std::optional<WireReply> postLikeSoftphone(int port, const std::string& body) {
  std::string request =
      "POST / HTTP/1.0\r\n"
      "Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, application/vnd.ms-excel, "
      "application/msword, application/vnd.ms-powerpoint, */*\r\n"
      "Accept-Language: en-us\r\n"
      "Accept-Encoding: gzip, deflate\r\n"
      "User-Agent: Mozilla/4.0\r\n";
  // Content-Length is added only for a non-empty body; an empty POST goes out without it.
  if (!body.empty()) request += "Content-Length: " + std::to_string(body.size()) + "\r\n";
  request += "Host: 127.0.0.1\r\nContent-Type: application/x-www-form-urlencoded\r\n\r\n" + body;
  auto reply = sendRaw(port, request);
  // Unscrambling happens only when a reply parsed, and only its body; status and header stay as
  // received.
  if (reply) reply->body = unscrambled(reply->body);
  return reply;
}

std::optional<WireReply> getLikeSoftphone(int port, const std::string& pathAndQuery) {
  // The path and query go into the request line exactly as passed, with no encoding and only a
  // Host header.
  return sendRaw(port, "GET " + pathAndQuery + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
}

// Both tags are searched from the start. For "<a>x</a>" and tag "a": open is 3 long, start 0, end
// 4, so the result is substr(3, 1) = "x".
std::string extractTag(const std::string& text, const std::string& tag) {
  std::string open = "<" + tag + ">";
  size_t start = text.find(open);
  size_t end = text.find("</" + tag + ">");
  if (start == std::string::npos || end == std::string::npos || end < start + open.size()) {
    return {};
  }
  return text.substr(start + open.size(), end - start - open.size());
}

std::string unscrambled(std::string bytes) {
  const std::string key = kScrambleKey;
  // The parameter is a copy taken by value, so the XOR changes it in place and the caller's string
  // is untouched.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] ^= key[i % key.size()];
  return bytes;
}
