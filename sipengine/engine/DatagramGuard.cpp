/*
 * Filters the datagrams liblinphone reads from its SIP UDP socket through the validator. receive
 * hands every other descriptor straight to the real call. For the watched one, a peek reads the
 * head into a shared buffer and discards refused datagrams until one passes or none is left. It
 * records the outcome in two flags, and the next plain read consumes them. Each refusal goes
 * through refuse, which counts it, may answer it and logs it.
 */
#include "DatagramGuard.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "SipDatagramValidator.h"

namespace kestrovia {

namespace {

// Only the engine thread reads the SIP socket: the state below is its own.
std::atomic<int> g_watched{-1};
sockaddr_storage g_watchedAddress{};  // where the watched socket is bound
socklen_t g_watchedLength = 0;
std::uint64_t g_refused = 0;
bool g_peekApproved = false;  // the datagram at the head was checked by the last peek
bool g_emptyPeek = false;     // the last peek stood in for refused datagrams
char g_datagram[65536];       // larger than any UDP datagram
SipDatagramValidator g_validator;

// Copies a datagram out the way recvfrom does. At most length bytes go into the buffer, and the
// sender is cut to the caller's address space while its full length is reported. Under MSG_TRUNC
// the whole size is returned, as a real truncated read would return it.
ssize_t deliver(const char* datagram, ssize_t size, void* buffer, size_t length, int flags,
                const sockaddr_storage& source, socklen_t sourceLength, sockaddr* from,
                socklen_t* fromLength) {
  const size_t copied = std::min(static_cast<size_t>(size), length);
  std::memcpy(buffer, datagram, copied);
  if (from && fromLength) {
    std::memcpy(from, &source, std::min(*fromLength, sourceLength));
    *fromLength = sourceLength;
  }
  return (flags & MSG_TRUNC) ? size : static_cast<ssize_t>(copied);
}

// Prints the sender as address:port for the log. Families other than IPv4 and IPv6 print "?:0".
std::string describe(const sockaddr* address) {
  char text[INET6_ADDRSTRLEN] = "?";
  int port = 0;
  if (address->sa_family == AF_INET) {
    const auto* in = reinterpret_cast<const sockaddr_in*>(address);
    ::inet_ntop(AF_INET, &in->sin_addr, text, sizeof text);
    port = ntohs(in->sin_port);
  } else if (address->sa_family == AF_INET6) {
    const auto* in6 = reinterpret_cast<const sockaddr_in6*>(address);
    ::inet_ntop(AF_INET6, &in6->sin6_addr, text, sizeof text);
    port = ntohs(in6->sin6_port);
  }
  return std::string(text) + ":" + std::to_string(port);
}

}  // namespace

void DatagramGuard::watch(int fd) {
  // The length is reset to the full size before getsockname fills in the bound length. A socket
  // whose address cannot be read is not watched.
  g_watchedLength = sizeof g_watchedAddress;
  if (fd >= 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&g_watchedAddress), &g_watchedLength) != 0)
    fd = -1;
  g_watched.store(fd, std::memory_order_release);
}

// The number alone is not enough: should liblinphone close its SIP socket,
// the number may come back as an RTP socket, which must pass untouched.
bool DatagramGuard::isWatched(int fd) {
  if (fd < 0 || fd != g_watched.load(std::memory_order_acquire)) return false;
  sockaddr_storage bound{};
  socklen_t length = sizeof bound;
  return ::getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &length) == 0 &&
         length == g_watchedLength && std::memcmp(&bound, &g_watchedAddress, length) == 0;
}

std::uint64_t DatagramGuard::refused() { return g_refused; }

ssize_t DatagramGuard::receive(Receive real, int fd, void* buffer, size_t length, int flags,
                               sockaddr* from, socklen_t* fromLength) {
  // Unwatched descriptors, RTP sockets among them, go to the real recvfrom unchanged.
  if (!isWatched(fd)) return real(fd, buffer, length, flags, from, fromLength);
  if (flags & MSG_PEEK) return peek(real, fd, buffer, length, flags, from, fromLength);
  return read(real, fd, buffer, length, flags, from, fromLength);
}

ssize_t DatagramGuard::peek(Receive real, int fd, void* buffer, size_t length, int flags,
                            sockaddr* from, socklen_t* fromLength) {
  // Both flags describe this peek only, so a result left over from an earlier peek never reaches
  // the next read.
  g_peekApproved = false;
  g_emptyPeek = false;
  sockaddr_storage refusedFrom{};
  socklen_t refusedLength = 0;
  for (;;) {
    sockaddr_storage source{};
    socklen_t sourceLength = sizeof source;
    // MSG_TRUNC is removed so that n is what landed in the 64 KiB buffer. The caller's own flags
    // are applied afterwards by deliver.
    const ssize_t n = real(fd, g_datagram, sizeof g_datagram, flags & ~MSG_TRUNC,
                           reinterpret_cast<sockaddr*>(&source), &sourceLength);
    // With nothing refused yet, an error such as EAGAIN on an empty non-blocking socket passes
    // through as it is.
    if (n < 0 && refusedLength == 0) return n;
    if (n < 0) {
      // Datagrams were refused and the socket is now empty. The peek reports a zero-byte datagram
      // from the last refused sender and sets up the following read to answer EAGAIN.
      g_emptyPeek = true;
      return deliver(g_datagram, 0, buffer, length, 0, refusedFrom, refusedLength, from,
                     fromLength);
    }
    if (g_validator.check({g_datagram, static_cast<size_t>(n)})) {
      g_peekApproved = true;
      return deliver(g_datagram, n, buffer, length, flags, source, sourceLength, from, fromLength);
    }
    refuse(fd, static_cast<size_t>(n), reinterpret_cast<sockaddr*>(&source), sourceLength);
    // Off the socket (the same datagram: nobody else reads it), then the next.
    real(fd, g_datagram, sizeof g_datagram, MSG_DONTWAIT, nullptr, nullptr);
    // The sender is kept so that an empty peek can name it.
    refusedFrom = source;
    refusedLength = sourceLength;
    // After the first refusal, further attempts must not block waiting for a new datagram.
    flags |= MSG_DONTWAIT;
  }
}

ssize_t DatagramGuard::read(Receive real, int fd, void* buffer, size_t length, int flags,
                            sockaddr* from, socklen_t* fromLength) {
  // This is the read that follows an empty peek. Nothing is consumed, because the refused
  // datagrams are already off the socket.
  if (g_emptyPeek) {
    g_emptyPeek = false;
    errno = EAGAIN;
    return -1;
  }
  // The head was approved at the peek and is still queued, so the real call reads it straight into
  // the caller's buffer.
  if (g_peekApproved) {
    g_peekApproved = false;
    return real(fd, buffer, length, flags, from, fromLength);
  }
  // Without a peek before it, the read validates each datagram and skips refused ones without
  // blocking, until one passes or the socket runs dry.
  for (;;) {
    sockaddr_storage source{};
    socklen_t sourceLength = sizeof source;
    const ssize_t n = real(fd, g_datagram, sizeof g_datagram, flags & ~MSG_TRUNC,
                           reinterpret_cast<sockaddr*>(&source), &sourceLength);
    if (n < 0) return n;
    if (g_validator.check({g_datagram, static_cast<size_t>(n)}))
      return deliver(g_datagram, n, buffer, length, flags, source, sourceLength, from, fromLength);
    refuse(fd, static_cast<size_t>(n), reinterpret_cast<sockaddr*>(&source), sourceLength);
    flags |= MSG_DONTWAIT;
  }
}

bool DatagramGuard::refuse(int fd, size_t size, const sockaddr* from, socklen_t fromLength) {
  ++g_refused;
  const std::string answer = g_validator.rejection();
  // A 400 goes out only when the validator has an answer and the non-blocking send succeeds;
  // MSG_NOSIGNAL keeps a failed send from raising SIGPIPE.
  const bool answered =
      !answer.empty() &&
      ::sendto(fd, answer.data(), answer.size(), MSG_DONTWAIT | MSG_NOSIGNAL, from, fromLength) > 0;
  // A flood must not flood the log: the first hundred, then every thousandth.
  if (g_refused <= 100 || g_refused % 1000 == 0) {
    const std::string reason(g_validator.reason());
    std::fprintf(stderr,
                 "kestrovia-engine[%d]: refused a SIP datagram of %zu bytes from %s (%s); %s; "
                 "%llu refused so far\n",
                 static_cast<int>(::getpid()), size, describe(from).c_str(), reason.c_str(),
                 answered ? "answered 400" : "dropped", static_cast<unsigned long long>(g_refused));
  }
  return answered;
}

}  // namespace kestrovia
