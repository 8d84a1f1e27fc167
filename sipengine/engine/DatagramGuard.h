#pragma once

// Puts SipDatagramValidator between the SIP socket and liblinphone: the engine
// defines recvfrom() (belle-sip and bctoolbox read their UDP socket with it),
// and datagrams on the watched socket reach liblinphone only when they pass.
// A refused request is answered 400 with the reason when it can be, else
// dropped; each refusal is counted on standard error.
//
// belle-sip peeks (MSG_PEEK) to learn the sender, then reads. A refused
// datagram is taken off the socket at the peek and the next one is peeked;
// when none is left the peek reports an empty datagram from the refused
// sender and the read that follows reports EAGAIN, which belle-sip takes as
// "nothing to read" (an error at the peek would make it reopen its socket).

#include <sys/socket.h>
#include <sys/types.h>

#include <cstdint>

namespace kestrovia {

class DatagramGuard {
 public:
  // The socket to guard (liblinphone's SIP UDP socket); -1: none.
  static void watch(int fd);
  static std::uint64_t refused();

  // The guarded recvfrom, with the C library's own underneath.
  using Receive = ssize_t (*)(int, void*, size_t, int, sockaddr*, socklen_t*);
  static ssize_t receive(Receive real, int fd, void* buffer, size_t length, int flags,
                         sockaddr* from, socklen_t* fromLength);

 private:
  static ssize_t peek(Receive real, int fd, void* buffer, size_t length, int flags, sockaddr* from,
                      socklen_t* fromLength);
  static ssize_t read(Receive real, int fd, void* buffer, size_t length, int flags, sockaddr* from,
                      socklen_t* fromLength);
  static bool refuse(int fd, size_t size, const sockaddr* from, socklen_t fromLength);
  static bool isWatched(int fd);
};

}  // namespace kestrovia
