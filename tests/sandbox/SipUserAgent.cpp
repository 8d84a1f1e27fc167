#include "SipUserAgent.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <algorithm>
#include <sstream>

namespace {

// QByteArray::toHex yields lowercase hex, which is the form the digest response is built from.
std::string md5Hex(const std::string& text) {
  return QCryptographicHash::hash(QByteArray::fromStdString(text), QCryptographicHash::Md5)
      .toHex()
      .toStdString();
}

// The cast to unsigned char keeps std::tolower defined for bytes above 127.
std::string lowerCase(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// param="value" or param=value inside a challenge header.
std::string parameter(const std::string& header, const std::string& name) {
  size_t start = header.find(name + "=");
  if (start == std::string::npos) return {};
  start += name.size() + 1;
  if (header[start] == '"')
    return header.substr(start + 1, header.find('"', start + 1) - start - 1);
  return header.substr(start, header.find_first_of(", ", start) - start);
}

// The URI inside <...> of a Contact header, or the header itself.
std::string uriOf(const std::string& header) {
  size_t open = header.find('<');
  if (open == std::string::npos) return header;
  return header.substr(open + 1, header.find('>', open) - open - 1);
}

// The first line is the start line. Header lines follow until the blank line, which arrives as
// "\r" after getline drops the "\n". Lines without a colon are skipped, any body is ignored, and
// header names are kept as sent; all() matches them regardless of case.
SipMessage parse(const std::string& text) {
  SipMessage message;
  std::istringstream lines(text);
  std::string line;
  std::getline(lines, line);
  message.startLine = line.substr(0, line.find('\r'));
  while (std::getline(lines, line) && line != "\r" && !line.empty()) {
    line = line.substr(0, line.find('\r'));
    size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    std::string value = line.substr(colon + 1);
    value.erase(0, value.find_first_not_of(' '));
    message.headers.emplace_back(line.substr(0, colon), value);
  }
  return message;
}

// Mixing in the pid and a per-process counter keeps tags, branches and Call-IDs distinct between
// test processes and within one, e.g. "call4242x3".
std::string unique(const char* prefix) {
  static int counter = 0;
  return prefix + std::to_string(getpid()) + "x" + std::to_string(++counter);
}

}  // namespace

// "SIP/2.0 " is eight characters, so "SIP/2.0 200 OK" yields 200 from offsets 8 to 10.
int SipMessage::status() const { return isResponse() ? std::stoi(startLine.substr(8, 3)) : 0; }

std::string SipMessage::method() const {
  return isResponse() ? std::string() : startLine.substr(0, startLine.find(' '));
}

std::string SipMessage::header(const std::string& name) const {
  auto values = all(name);
  return values.empty() ? std::string() : values.front();
}

// Values are kept in arrival order, so respond can copy the Via headers back in the same order.
std::vector<std::string> SipMessage::all(const std::string& name) const {
  std::vector<std::string> values;
  for (const auto& [key, value] : headers) {
    if (lowerCase(key) == lowerCase(name)) values.push_back(value);
  }
  return values;
}

// The zeroed address leaves the port at 0, so the kernel picks a free one. getsockname then reads
// that port back into m_localPort, which Via and Contact carry so that replies come back to this
// socket.
SipUserAgent::SipUserAgent(std::string userName, std::string password, int proxyPort)
    : m_userName(std::move(userName)),
      m_password(std::move(password)),
      m_proxyPort(proxyPort),
      m_fromTag(unique("tag")) {
  m_socket = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  bind(m_socket, reinterpret_cast<sockaddr*>(&address), size);
  getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &size);
  m_localPort = ntohs(address.sin_port);
}

SipUserAgent::~SipUserAgent() { close(m_socket); }

void SipUserAgent::send(const std::string& message) {
  sockaddr_in proxy{};
  proxy.sin_family = AF_INET;
  proxy.sin_port = htons(static_cast<uint16_t>(m_proxyPort));
  proxy.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  sendto(m_socket, message.data(), message.size(), 0, reinterpret_cast<sockaddr*>(&proxy),
         sizeof proxy);
}

// Each datagram is one message of up to 8192 bytes. A poll timeout or a read of no bytes yields
// nullopt.
std::optional<SipMessage> SipUserAgent::receive(int timeoutMs) {
  pollfd wait{m_socket, POLLIN, 0};
  if (poll(&wait, 1, timeoutMs) != 1) return std::nullopt;
  char buffer[8192];
  ssize_t count = recv(m_socket, buffer, sizeof buffer, 0);
  if (count <= 0) return std::nullopt;
  return parse(std::string(buffer, static_cast<size_t>(count)));
}

// Each call draws a new Via branch, so every request is a new transaction, while the From tag
// stays fixed for the agent. `rport` asks for replies to the source port. Every extra header must
// end with CRLF, and no body is sent.
std::string SipUserAgent::request(const std::string& method, const std::string& uri,
                                  const std::string& to, const std::string& callId, int cseq,
                                  const std::string& extraHeaders) const {
  std::string local = "127.0.0.1:" + std::to_string(m_localPort);
  return method + " " + uri + " SIP/2.0\r\nVia: SIP/2.0/UDP " + local +
         ";branch=" + unique("z9hG4bK") + ";rport\r\nMax-Forwards: 70\r\nFrom: <sip:" + m_userName +
         "@127.0.0.1:" + std::to_string(m_proxyPort) + ">;tag=" + m_fromTag + "\r\nTo: " + to +
         "\r\nCall-ID: " + callId + "\r\nCSeq: " + std::to_string(cseq) + " " + method +
         "\r\nContact: <sip:" + m_userName + "@" + local + ">\r\n" + extraHeaders +
         "Content-Length: 0\r\n\r\n";
}

std::string SipUserAgent::authorization(const SipMessage& challenge, const std::string& method,
                                        const std::string& uri) const {
  // 407 is the proxy's challenge and 401 the registrar's. The response is
  // MD5(MD5(user:realm:password):nonce:MD5(method:uri)), with no qop or cnonce.
  bool proxy = challenge.status() == 407;
  std::string header = challenge.header(proxy ? "Proxy-Authenticate" : "WWW-Authenticate");
  std::string realm = parameter(header, "realm");
  std::string nonce = parameter(header, "nonce");
  std::string response = md5Hex(md5Hex(m_userName + ":" + realm + ":" + m_password) + ":" + nonce +
                                ":" + md5Hex(method + ":" + uri));
  return std::string(proxy ? "Proxy-Authorization" : "Authorization") + ": Digest username=\"" +
         m_userName + "\", realm=\"" + realm + "\", nonce=\"" + nonce + "\", uri=\"" + uri +
         "\", response=\"" + response + "\", algorithm=MD5\r\n";
}

// Skips provisional responses and messages of other calls, for up to 20 messages. Any 5 s of
// silence ends the wait.
std::optional<SipMessage> SipUserAgent::finalResponse(const std::string& callId) {
  for (int i = 0; i < 20; ++i) {
    auto message = receive(5000);
    if (!message) return std::nullopt;
    if (message->isResponse() && message->header("Call-ID") == callId && message->status() >= 200) {
      return message;
    }
  }
  return std::nullopt;
}

std::optional<SipMessage> SipUserAgent::sendWithChallenge(const std::string& method,
                                                          const std::string& uri,
                                                          const std::string& to,
                                                          const std::string& extraHeaders) {
  // Both attempts share this Call-ID, and the retry takes the next CSeq.
  std::string callId = unique("call");
  send(request(method, uri, to, callId, ++m_sequence, extraHeaders));
  auto answer = finalResponse(callId);
  // Only one challenge is answered. A second 401 or 407 is returned as the final answer, as is any
  // other status or no answer at all.
  if (!answer || (answer->status() != 401 && answer->status() != 407)) return answer;
  // A challenged INVITE is a failed INVITE transaction and is acknowledged with its own CSeq and
  // the challenge's tagged To.
  if (method == "INVITE") {
    std::string ack = request("ACK", uri, answer->header("To"), callId, m_sequence, "");
    send(ack);
  }
  send(request(method, uri, to, callId, ++m_sequence,
               extraHeaders + authorization(*answer, method, uri)));
  return finalResponse(callId);
}

std::optional<SipMessage> SipUserAgent::registerBinding() {
  // To names the agent's own address; the Request-URI is the proxy itself.
  std::string self = "<sip:" + m_userName + "@127.0.0.1:" + std::to_string(m_proxyPort) + ">";
  return sendWithChallenge("REGISTER", "sip:127.0.0.1:" + std::to_string(m_proxyPort), self,
                           "Expires: 300\r\n");
}

std::optional<SipMessage> SipUserAgent::invite(const std::string& callee) {
  std::string uri = "sip:" + callee + "@127.0.0.1:" + std::to_string(m_proxyPort);
  return sendWithChallenge("INVITE", uri, "<" + uri + ">", "");
}

// In-dialog requests follow the route the proxy recorded, to the callee's
// contact.
void SipUserAgent::acknowledge(const SipMessage& answer) {
  // An ACK to a 2xx reuses the INVITE's CSeq number; std::stoi reads "2" from "2 INVITE". Only the
  // first Record-Route value becomes the Route.
  std::string route = "Route: " + answer.header("Record-Route") + "\r\n";
  std::string cseq = answer.header("CSeq");
  send(request("ACK", uriOf(answer.header("Contact")), answer.header("To"),
               answer.header("Call-ID"), std::stoi(cseq), route));
}

std::optional<SipMessage> SipUserAgent::hangUp(const SipMessage& answer) {
  // The answer's To carries the callee's tag, so the BYE falls within the dialog. It takes a new
  // CSeq number.
  std::string route = "Route: " + answer.header("Record-Route") + "\r\n";
  send(request("BYE", uriOf(answer.header("Contact")), answer.header("To"),
               answer.header("Call-ID"), ++m_sequence, route));
  return finalResponse(answer.header("Call-ID"));
}

// Responses and requests of other methods are skipped, for up to 20 messages, with each wait
// bounded by timeoutMs.
std::optional<SipMessage> SipUserAgent::awaitRequest(const std::string& method, int timeoutMs) {
  for (int i = 0; i < 20; ++i) {
    auto message = receive(timeoutMs);
    if (!message) return std::nullopt;
    if (message->method() == method) return message;
  }
  return std::nullopt;
}

// Every Via is copied back in order so the reply retraces the proxy's path. The Record-Route
// copies let the caller learn the route.
void SipUserAgent::respond(const SipMessage& request, int status, const std::string& reason) {
  std::string reply = "SIP/2.0 " + std::to_string(status) + " " + reason + "\r\n";
  for (const auto& via : request.all("Via")) reply += "Via: " + via + "\r\n";
  for (const auto& route : request.all("Record-Route")) reply += "Record-Route: " + route + "\r\n";
  std::string to = request.header("To");
  // The callee's tag is added only when the request has none yet, which turns the INVITE's 200
  // into a dialog.
  if (to.find(";tag=") == std::string::npos) to += ";tag=" + m_fromTag;
  reply += "From: " + request.header("From") + "\r\nTo: " + to +
           "\r\nCall-ID: " + request.header("Call-ID") + "\r\nCSeq: " + request.header("CSeq") +
           "\r\nContact: <sip:" + m_userName + "@127.0.0.1:" + std::to_string(m_localPort) +
           ">\r\nContent-Length: 0\r\n\r\n";
  send(reply);
}
