// The engine's datagram guard: arbitrary bytes through the validator (its own
// 400 answers must pass it), then split into datagrams at each "\0\xff" and
// read through the guard as belle-sip reads its socket (peek, then read):
// whatever the guard hands on must pass the validator, and nothing crashes.
// What it hands on then meets liblinphone's own parser (belle-sip: the SIP
// message and its body as SDP) in a child process: a crash or a hang there
// is a datagram the guard should have stopped.

#include <belle-sip/belle-sdp.h>
#include <belle-sip/belle-sip.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "engine/DatagramGuard.h"
#include "engine/SipDatagramValidator.h"

using kestrovia::DatagramGuard;
using kestrovia::SipDatagramValidator;

namespace {

std::vector<std::string_view> g_queue;
std::size_t g_next = 0;

// The socket, as the kernel would serve it.
ssize_t fakeReceive(int, void* buffer, size_t length, int flags, sockaddr* from,
                    socklen_t* fromLength) {
  if (g_next >= g_queue.size()) {
    errno = EAGAIN;
    return -1;
  }
  const std::string_view datagram = g_queue[g_next];
  const size_t copied = std::min(length, datagram.size());
  std::memcpy(buffer, datagram.data(), copied);
  if (from && fromLength) {
    sockaddr_in source{};
    source.sin_family = AF_INET;
    source.sin_port = htons(5060);
    source.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::memcpy(from, &source, std::min<size_t>(*fromLength, sizeof source));
    *fromLength = sizeof source;
  }
  if (!(flags & MSG_PEEK)) ++g_next;
  return (flags & MSG_TRUNC) ? static_cast<ssize_t>(datagram.size()) : static_cast<ssize_t>(copied);
}

// A socket the guard's 400 answers go nowhere through.
int answerSink() {
  static const int fd = [] {
    int pair[2];
    return ::socketpair(AF_UNIX, SOCK_DGRAM, 0, pair) == 0 ? pair[0] : -1;
  }();
  return fd;
}

void checkValidator(std::string_view input) {
  SipDatagramValidator validator;
  if (validator.check(input)) return;
  const std::string answer = validator.rejection();
  SipDatagramValidator again;
  if (!answer.empty() && !again.check(answer)) std::abort();
}

void parseLikeTheEngine(std::string_view datagram) {
  belle_sip_set_log_level(BELLE_SIP_LOG_FATAL);
  std::size_t headLength = 0;
  belle_sip_message_t* message =
      belle_sip_message_parse_raw(datagram.data(), datagram.size(), &headLength);
  if (!message) return;
  const std::string body(datagram.substr(std::min(headLength, datagram.size())));
  if (!body.empty())
    if (belle_sdp_session_description_t* sdp = belle_sdp_session_description_parse(body.c_str()))
      belle_sip_object_unref(sdp);
  belle_sip_object_unref(message);
}

void parseInChild(std::string_view datagram) {
  const pid_t child = ::fork();
  if (child < 0) return;
  if (child == 0) {
    ::alarm(5);  // a parser that hangs fails like one that crashes
    parseLikeTheEngine(datagram);
    ::_exit(0);
  }
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) std::abort();
}

void readThroughGuard(std::string_view input) {
  g_queue.clear();
  g_next = 0;
  for (std::size_t at = 0;;) {
    const std::size_t mark = input.find(std::string_view("\0\xff", 2), at);
    g_queue.push_back(input.substr(at, mark == std::string_view::npos ? mark : mark - at));
    if (mark == std::string_view::npos) break;
    at = mark + 2;
  }
  const int fd = answerSink();
  DatagramGuard::watch(fd);
  static char peeked[4096], read[65536];
  SipDatagramValidator validator;
  for (std::size_t round = 0; round <= g_queue.size(); ++round) {
    if (DatagramGuard::receive(fakeReceive, fd, peeked, sizeof peeked, MSG_PEEK, nullptr, nullptr) <
        0)
      break;
    const ssize_t n =
        DatagramGuard::receive(fakeReceive, fd, read, sizeof read, 0, nullptr, nullptr);
    if (n < 0) continue;
    const std::string_view handedOn(read, static_cast<std::size_t>(n));
    if (!validator.check(handedOn)) std::abort();
    parseInChild(handedOn);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  checkValidator(input);
  readThroughGuard(input);
  return 0;
}
