// The engine binary's recvfrom comes before the C library's for every shared
// library it loads (the link exports it): belle-sip's and bctoolbox's reads
// of the SIP socket go through the datagram guard. Linked into the engine
// only; the guard's tests, fuzzer and benchmark call DatagramGuard directly.

#include <dlfcn.h>

#include "DatagramGuard.h"

extern "C" ssize_t recvfrom(int fd, void* __restrict buffer, size_t length, int flags,
                            sockaddr* __restrict from, socklen_t* __restrict fromLength) {
  static const auto real =
      reinterpret_cast<kestrovia::DatagramGuard::Receive>(::dlsym(RTLD_NEXT, "recvfrom"));
  return kestrovia::DatagramGuard::receive(real, fd, buffer, length, flags, from, fromLength);
}
