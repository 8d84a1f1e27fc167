#pragma once

// Tells the engine when the host's IPv4 addresses or its default route
// change (a new address, Wi-Fi to cable, a VPN coming up): a routing netlink
// socket the engine polls with its other descriptors.

namespace kestrovia {

class NetworkWatch {
 public:
  NetworkWatch();
  ~NetworkWatch();
  NetworkWatch(const NetworkWatch&) = delete;
  NetworkWatch& operator=(const NetworkWatch&) = delete;

  int fd() const { return m_fd; }  // -1 when netlink is not available
  // Reads what is pending; true when an address or the default route changed.
  bool changed();

 private:
  int m_fd = -1;
};

}  // namespace kestrovia
