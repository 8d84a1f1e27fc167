#include "ScriptedServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace {

using Clock = std::chrono::steady_clock;
// No fixture waits longer than this for anything.
constexpr std::chrono::seconds kFixtureLimit{10};
constexpr int kPollStepMs = 20;

// Binding to port 0 lets the system pick a free port, which getsockname reads back into port. Any
// failing step throws.
int listenOnLoopback(int backlog, int& port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof(address);
  auto* generic = reinterpret_cast<sockaddr*>(&address);
  if (fd < 0 || ::bind(fd, generic, length) != 0 || ::listen(fd, backlog) != 0 ||
      ::getsockname(fd, generic, &length) != 0) {
    throw std::runtime_error("cannot listen on 127.0.0.1");
  }
  port = ntohs(address.sin_port);
  return fd;
}

// Waits at most 20 ms, so loops built on it recheck their stop conditions that often.
bool readable(int fd) {
  pollfd entry{fd, POLLIN, 0};
  return ::poll(&entry, 1, kPollStepMs) > 0;
}

// Returns 0 when the field is missing, and also when its value does not parse. The header must end
// in CRLF, as requestComplete passes it, so a Content-Length on the last line still finds its line
// end.
qsizetype contentLength(const QByteArray& header) {
  const QByteArray name = "\r\nContent-Length: ";
  const qsizetype at = header.indexOf(name);
  if (at < 0) return 0;
  const qsizetype end = header.indexOf("\r\n", at + name.size());
  return header.mid(at + name.size(), end - at - name.size()).toLongLong();
}

bool requestComplete(const QByteArray& bytes) {
  const qsizetype headerEnd = bytes.indexOf("\r\n\r\n");
  if (headerEnd < 0) return false;
  // For example, a POST with Content-Length: 3 whose blank line starts at index 100 is complete
  // once 107 bytes are in.
  return bytes.size() >= headerEnd + 4 + contentLength(bytes.left(headerEnd + 2));
}

bool sendAll(int fd, const QByteArray& bytes) {
  qsizetype sent = 0;
  while (sent < bytes.size()) {
    // MSG_NOSIGNAL turns a peer that has gone away into an error return instead of a signal that
    // would end the test process.
    const ssize_t written = ::send(fd, bytes.constData() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (written <= 0) return false;
    sent += written;
  }
  return true;
}

}  // namespace

ScriptedServer::ScriptedServer(Script script) : m_script(std::move(script)) {
  // A backlog of 16 lets a few connections wait while one is being answered.
  m_listener = listenOnLoopback(16, m_port);
  m_thread = std::thread([this] { serve(); });
}

ScriptedServer::~ScriptedServer() {
  // Stop is asked for before the join, so serve() can leave its loop, and the listener is closed
  // only after the thread has ended.
  m_stop = true;
  m_thread.join();
  ::close(m_listener);
}

QString ScriptedServer::url(const QString& path) const {
  return QStringLiteral("http://127.0.0.1:%1").arg(m_port) + path;
}

void ScriptedServer::setScript(Script script) {
  std::lock_guard lock(m_mutex);
  m_script = std::move(script);
}

QByteArray ScriptedServer::received() const {
  std::lock_guard lock(m_mutex);
  return m_received;
}

QByteArray ScriptedServer::httpReply(const QByteArray& body) {
  return "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\n" + body;
}

// The port was free a moment ago, but nothing listens on it any more, so connects to it are
// refused.
int ScriptedServer::closedPort() {
  int port = 0;
  ::close(listenOnLoopback(1, port));
  return port;
}

void ScriptedServer::serve() {
  while (!stopping()) {
    if (!readable(m_listener)) continue;
    const int connection = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0) continue;
    // Counted at accept, before any reading, so tests can also tell that no connection arrived.
    ++m_connections;
    answer(connection);
    ::close(connection);
  }
}

void ScriptedServer::answer(int connection) {
  QByteArray request;
  const auto limit = Clock::now() + kFixtureLimit;
  char buffer[4096];
  // Reading ends on a complete request, a closed or failing socket, a stop request, or after ten
  // seconds, and the script is sent in each of these cases.
  while (!requestComplete(request) && !stopping() && Clock::now() < limit) {
    if (!readable(connection)) continue;
    const ssize_t got = ::recv(connection, buffer, sizeof(buffer), 0);
    if (got <= 0) break;
    request.append(buffer, got);
  }
  Script script;
  {
    // The request is stored and the script copied under the lock, so received() and setScript() on
    // the test thread don't race with this thread.
    std::lock_guard lock(m_mutex);
    m_received = request;
    script = m_script;
  }
  for (const QByteArray& piece : script.pieces) {
    if (!sendAll(connection, piece)) return;
    std::this_thread::sleep_for(script.pause);
  }
  if (script.after == After::RepeatFiller) {
    // Sends filler until the client goes away or the server stops.
    while (!stopping() && sendAll(connection, script.filler)) {
    }
  }
  // Stays connected without answering; a readable socket whose recv returns 0 or less means the
  // client has hung up.
  while (script.after == After::StaySilent && !stopping()) {
    if (readable(connection) && ::recv(connection, buffer, sizeof(buffer), 0) <= 0) return;
  }
}

BlackHole::BlackHole() {
  // A backlog of 0 keeps the accept queue tiny, and nothing ever accepts from it.
  m_listener = listenOnLoopback(0, m_port);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<uint16_t>(m_port));
  // Fill the accept queue; later connection attempts get no answer.
  for (int i = 0; i < 4; ++i) {
    // The sockets are non-blocking, so connect returns at once instead of waiting on the full
    // queue, and they stay open until the destructor to keep the queue full.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    m_fillers.push_back(fd);
  }
}

BlackHole::~BlackHole() {
  for (const int fd : m_fillers) ::close(fd);
  ::close(m_listener);
}

QString BlackHole::url() const { return QStringLiteral("http://127.0.0.1:%1/").arg(m_port); }
