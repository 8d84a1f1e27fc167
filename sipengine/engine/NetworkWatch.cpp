/*
 * Wraps a nonblocking routing-netlink socket that receives IPv4 address and route notifications;
 * changed() reads it until it is empty and reports whether any message mattered. A failed socket
 * or bind leaves the descriptor at -1.
 */
#include "NetworkWatch.h"

#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace kestrovia {

namespace {

// Addresses of any kind count; of the routes, only the main table's default.
bool isRelevant(const nlmsghdr* header) {
  switch (header->nlmsg_type) {
    case RTM_NEWADDR:
    case RTM_DELADDR:
      return true;
    case RTM_NEWROUTE:
    case RTM_DELROUTE: {
      const auto* route = static_cast<const rtmsg*>(NLMSG_DATA(header));
      // A destination prefix length of 0 marks a default route; routes of any table other than the
      // main one are ignored.
      return route->rtm_dst_len == 0 && route->rtm_table == RT_TABLE_MAIN;
    }
    default:
      return false;
  }
}

}  // namespace

NetworkWatch::NetworkWatch() {
  m_fd = ::socket(AF_NETLINK, SOCK_RAW | SOCK_NONBLOCK | SOCK_CLOEXEC, NETLINK_ROUTE);
  if (m_fd < 0) return;
  sockaddr_nl address{};
  address.nl_family = AF_NETLINK;
  address.nl_groups = RTMGRP_IPV4_IFADDR | RTMGRP_IPV4_ROUTE;
  if (::bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(m_fd);
    m_fd = -1;
  }
}

NetworkWatch::~NetworkWatch() {
  if (m_fd >= 0) ::close(m_fd);
}

bool NetworkWatch::changed() {
  bool relevant = false;
  alignas(nlmsghdr) char buffer[8192];
  for (;;) {
    // With MSG_DONTWAIT, recv fails with EAGAIN once the queue is empty, and the loop returns what
    // it found. One call therefore consumes a whole burst of notifications.
    const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, MSG_DONTWAIT);
    if (n < 0 && errno == EINTR) continue;
    // ENOBUFS: the kernel dropped notifications; something changed.
    if (n < 0) return relevant || errno == ENOBUFS;
    if (n == 0) return relevant;
    int left = static_cast<int>(n);
    // One datagram can carry several messages; NLMSG_OK stops at a truncated header.
    for (auto* header = reinterpret_cast<nlmsghdr*>(buffer); NLMSG_OK(header, left);
         header = NLMSG_NEXT(header, left))
      if (isRelevant(header)) relevant = true;
  }
}

}  // namespace kestrovia
