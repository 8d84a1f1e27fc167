#pragma once

#include <string>

namespace kestrovia {

// The local address the kernel would use to reach host:port (UDP connect, no
// packet sent); empty when the host does not resolve or has no route.
std::string localAddressTowards(const std::string& host, int port);

}  // namespace kestrovia
