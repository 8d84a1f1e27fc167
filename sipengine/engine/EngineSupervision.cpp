#include <dirent.h>
#include <malloc.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "DatagramGuard.h"
#include "Engine.h"
#include "EngineLog.h"
#include "LocalAddress.h"

namespace kestrovia {

using namespace std::chrono_literals;

// Finds the core's SIP sockets (its UDP socket; with TLS, the listening and
// connected TCP sockets), so an idle engine sleeps in poll() and still wakes
// at once for an incoming request. TLS connections come and go: found again
// after each registration.
void Engine::findSipSockets() {
  m_sipFds.clear();
  // Only UDP datagrams pass the guard; a TLS stream comes from the server.
  int udpFd = -1;
  const int udpPort = linphone_core_get_sip_port(m_core);
  DIR* dir = ::opendir("/proc/self/fd");
  if (!dir) return;
  while (dirent* entry = ::readdir(dir)) {
    const int fd = std::atoi(entry->d_name);
    if (fd <= 2 || fd == m_fd || fd == ::dirfd(dir)) continue;
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    int type = 0;
    socklen_t typeLength = sizeof type;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) continue;
    if (address.ss_family != AF_INET && address.ss_family != AF_INET6) continue;
    if (::getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &typeLength) != 0) continue;
    const int localPort = address.ss_family == AF_INET
                              ? ntohs(reinterpret_cast<sockaddr_in*>(&address)->sin_port)
                              : ntohs(reinterpret_cast<sockaddr_in6*>(&address)->sin6_port);
    if (type == SOCK_DGRAM && localPort == udpPort && udpPort > 0) udpFd = fd;
    if ((type == SOCK_DGRAM && localPort == udpPort && udpPort > 0) ||
        (type == SOCK_STREAM && m_sipEncryption))
      m_sipFds.push_back(fd);
  }
  ::closedir(dir);
  DatagramGuard::watch(udpFd);
  if (m_sipFds.empty()) logf("no SIP socket found; an idle engine answers within a second");
}

void Engine::checkReachability(const pollfd& network, const pollfd& sleep) {
  const auto now = Clock::now();
  // Changes come in bursts (an address, then its routes): act once they settle.
  if ((network.revents & POLLIN) && m_network.changed()) {
    m_reRegisterAt = now + 100ms;
    m_reRegisterCause = "the network changed";
  }
  if ((sleep.revents & (POLLIN | POLLHUP | POLLERR)) && m_sleep.resumed()) {
    m_reRegisterAt = now + 100ms;
    m_reRegisterCause = "resumed from suspend";
  }
  if (m_reRegisterAt && now >= *m_reRegisterAt) {
    m_reRegisterAt.reset();
    reRegisterAll(m_reRegisterCause);
  }
}

void Engine::reRegisterAll(const char* cause) {
  if (!m_core || m_shuttingDown || m_accounts.empty()) return;
  logf("%s: registering again", cause);
  rebindIfMoved();
  for (auto& [id, entry] : m_accounts) refreshRegistration(entry);
}

// SIP and RTP are bound to the address that reaches the registrar; when
// another one does now (Wi-Fi to cable, a VPN), the transports move to it.
void Engine::rebindIfMoved() {
  const Account& first = m_accounts.begin()->second;
  const std::string address = localAddressTowards(first.nextHost, first.nextPort);
  if (address.empty() || m_bindAddress.empty() || address == m_bindAddress) return;
  logf("the registrar is now reached through %s (was %s); moving SIP and RTP there",
       address.c_str(), m_bindAddress.c_str());
  m_bindAddress = address;
  LinphoneConfig* config = linphone_core_get_config(m_core);
  linphone_config_set_string(config, "sip", "bind_address", address.c_str());
  linphone_config_set_string(config, "rtp", "bind_address", address.c_str());
  // Off and on again: liblinphone recreates its transports on the new address.
  linphone_core_set_network_reachable(m_core, FALSE);
  linphone_core_set_network_reachable(m_core, TRUE);
  findSipSockets();
}

void Engine::superviseMemory() {
  if (m_callsEnded > 0 && m_calls.empty() && linphone_core_get_calls_nb(m_core) == 0) {
    // Idle after calls: the program keeps its own call log, and the
    // calls' buffers go back to the system.
    m_callsEnded = 0;
    linphone_core_clear_call_logs(m_core);
    ::malloc_trim(0);
    // liblinphone 5.1 keeps ~47 KB per call (linphonec grows alike): once
    // that adds up, an idle engine un-registers and hands over to a fresh
    // one, which the library starts and registers at once. The baseline
    // is taken after the first call (media set-up is then in place).
    if (m_baselineRssKb == 0)
      m_baselineRssKb = rssKb();
    else if (rssKb() - m_baselineRssKb > m_recycleKb)
      m_recycle = true;
    if (m_recycleAfterCalls > 0 && m_totalCallsEnded >= m_recycleAfterCalls) m_recycle = true;
  }
  if (m_recycle && m_calls.empty() && linphone_core_get_calls_nb(m_core) == 0) {
    logf("memory grew by %ld kB since the first call; handing over to a fresh engine",
         rssKb() - m_baselineRssKb);
    endCallsAndUnregister();
    ::close(m_fd);
    ::_exit(protocol::kRecycleExitStatus);
  }
}

long Engine::rssKb() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  return 0;
}

}  // namespace kestrovia
