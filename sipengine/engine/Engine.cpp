#include "Engine.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <malloc.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <thread>

#include "AudioFiles.h"
#include "DatagramGuard.h"
#include "PrivateFiles.h"
#include "SipTls.h"
#include "kestrovia/engine_api.h"

namespace kestrovia {

using namespace std::chrono_literals;
using protocol::Event;
using protocol::Field;
using protocol::Message;
using protocol::Request;

namespace {

Engine* g_engine = nullptr;  // the core's callbacks find the engine here

// A REFER sent this soon after the media came up may cross our ACK.
constexpr auto kTransferSettleTime = std::chrono::milliseconds(500);

void logf(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logf(const char* format, ...) {
  char line[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  std::fprintf(stderr, "kestrovia-engine[%d]: %s\n", static_cast<int>(::getpid()), line);
}

bool makeDirs(const std::string& path) {
  std::string partial;
  std::size_t at = 0;
  while (at != std::string::npos) {
    at = path.find('/', at + 1);
    partial = path.substr(0, at);
    if (partial.empty()) continue;
    if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  return true;
}

// Where the program's data folder lies: $XDG_DATA_HOME (default
// ~/.local/share), else a folder of our own in /tmp.
struct DataBase {
  std::string path;
  bool ownFallback = false;
};

DataBase dataBase() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') return {xdg};
  if (const char* home = std::getenv("HOME"); home && *home == '/')
    return {std::string(home) + "/.local/share"};
  return {"/tmp/kestrovia-" + std::to_string(::getuid()), true};
}

// Kestrovia/engine under the data base: liblinphone's configuration and
// plugin folder, so every folder from ours down must be private and ours.
bool makeDataDirectory(const DataBase& base, std::string& problem) {
  if (base.ownFallback ? !makePrivateFolder(base.path, problem) : !makeDirs(base.path)) {
    if (problem.empty()) problem = "cannot create " + base.path + ": " + std::strerror(errno);
    return false;
  }
  for (const char* folder : {"/Kestrovia", "/Kestrovia/engine", "/Kestrovia/engine/rec"})
    if (!makePrivateFolder(base.path + folder, problem)) return false;
  return true;
}

// KESTROVIA_ENGINE_ECHO_SECONDS: the demo peer's echo turn; 0 when unset or invalid.
int echoSeconds() {
  const char* text = std::getenv("KESTROVIA_ENGINE_ECHO_SECONDS");
  const int seconds = text ? std::atoi(text) : 0;
  return std::clamp(seconds, 0, 60);
}

bool isSocket(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISSOCK(info.st_mode);
}

// A desktop's sound server: PulseAudio, or PipeWire through its PulseAudio
// service. liblinphone plays and records through it even where ALSA lists no
// card (a container, a remote session).
bool hasSoundServer() {
  if (const char* server = std::getenv("PULSE_SERVER"); server && *server) {
    const std::string address = server;
    return address.rfind("unix:", 0) != 0 || isSocket(address.substr(5));
  }
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  return runtime && *runtime && isSocket(std::string(runtime) + "/pulse/native");
}

bool hasSoundCard() {
  if (const char* files = std::getenv("KESTROVIA_ENGINE_FILE_AUDIO"); files && *files == '1')
    return false;
  if (hasSoundServer()) return true;
  std::ifstream cards("/proc/asound/cards");
  std::string line;
  if (!std::getline(cards, line)) return false;
  return line.find("no soundcards") == std::string::npos;
}

// The local address the kernel would use to reach host:port (UDP connect, no packet sent).
std::string localAddressTowards(const std::string& host, int port) {
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_DGRAM;
  addrinfo* found = nullptr;
  if (::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0 || !found)
    return {};
  std::string result;
  const int s = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (s >= 0 && ::connect(s, found->ai_addr, found->ai_addrlen) == 0) {
    sockaddr_in local{};
    socklen_t length = sizeof local;
    if (::getsockname(s, reinterpret_cast<sockaddr*>(&local), &length) == 0) {
      char text[INET_ADDRSTRLEN] = {};
      ::inet_ntop(AF_INET, &local.sin_addr, text, sizeof text);
      result = text;
    }
  }
  if (s >= 0) ::close(s);
  ::freeaddrinfo(found);
  return result;
}

std::string lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::string codecId(const LinphonePayloadType* type) {
  return std::string(linphone_payload_type_get_mime_type(type)) + "/" +
         std::to_string(linphone_payload_type_get_clock_rate(type)) + "/" +
         std::to_string(linphone_payload_type_get_channels(type));
}

// liblinphone offers G.729 with Annex B (silence suppression and comfort
// noise) by default; plain G.729 is what every G.729 callee takes.
void offerG729WithoutAnnexB(LinphoneCore* core) {
  LinphonePayloadType* g729 = linphone_core_get_payload_type(core, "G729", 8000, 1);
  if (!g729) return logf("this liblinphone has no G.729");
  linphone_payload_type_set_recv_fmtp(g729, "annexb=no");
  linphone_payload_type_unref(g729);
}

// Debian's belle-sip writes no rtpmap for static payload types (0..34); a
// callee that looks for "G729" or "PCMU" by name would not find them.
void mapStaticPayloads(LinphoneCore* core, LinphoneCallParams* params) {
  bctbx_list_t* types = linphone_core_get_audio_payload_types(core);
  for (bctbx_list_t* it = types; it; it = bctbx_list_next(it)) {
    auto* type = static_cast<LinphonePayloadType*>(bctbx_list_get_data(it));
    const int number = linphone_payload_type_get_number(type);
    if (!linphone_payload_type_enabled(type) || !linphone_payload_type_is_usable(type) ||
        number < 0 || number > 34)
      continue;
    const std::string map = std::to_string(number) + " " +
                            linphone_payload_type_get_mime_type(type) + "/" +
                            std::to_string(linphone_payload_type_get_clock_rate(type));
    linphone_call_params_add_custom_sdp_media_attribute(params, LinphoneStreamTypeAudio, "rtpmap",
                                                        map.c_str());
  }
  bctbx_list_free_with_data(types,
                            reinterpret_cast<bctbx_list_free_func>(linphone_payload_type_unref));
}

}  // namespace

Engine::Engine(int fd) : m_fd(fd) {
  g_engine = this;
  const DataBase base = dataBase();
  m_dataDir = base.path + "/Kestrovia/engine";
  std::string problem;
  m_dataDirReady = makeDataDirectory(base, problem);
  if (!m_dataDirReady) {
    logf("cannot use the data folder: %s; not starting", problem.c_str());
    return;
  }
  if (const int seconds = echoSeconds(); seconds > 0) {
    // The caller hears only their own voice, played back.
    m_echo.emplace(std::chrono::seconds(seconds));
    m_playFile = m_dataDir + "/silence-8k.wav";
    writeSilenceFile(m_playFile);
  } else if (const char* file = std::getenv("KESTROVIA_ENGINE_PLAY_FILE"); file && *file) {
    m_playFile = file;  // tests: audio they can recognise
  } else {
    m_playFile = m_dataDir + "/tone-8k.wav";
    writeToneFile(m_playFile);
  }
  m_lastActivity = Clock::now();
  if (const char* kb = std::getenv("KESTROVIA_ENGINE_RECYCLE_KB"); kb && std::atol(kb) > 0)
    m_recycleKb = std::atol(kb);
  // Tests: hand over after this many calls whatever the memory.
  if (const char* n = std::getenv("KESTROVIA_ENGINE_RECYCLE_AFTER_CALLS"))
    m_recycleAfterCalls = std::atoi(n);
}

void Engine::send(Event type, std::vector<Field> fields, std::uint32_t sequence) {
  if (m_fd < 0) return;
  const std::string frame = protocol::encode(
      protocol::makeMessage(static_cast<std::uint8_t>(type), sequence, std::move(fields)));
  std::size_t sent = 0;
  while (sent < frame.size()) {
    const ssize_t n = ::send(m_fd, frame.data() + sent, frame.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // The program is gone: no orphans.
      ::_exit(0);
    }
    sent += static_cast<std::size_t>(n);
  }
}

void Engine::reply(std::uint32_t sequence, int result) { send(Event::Reply, {result}, sequence); }

bool Engine::readSocket() {
  char buffer[16384];
  const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, MSG_DONTWAIT);
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return true;
  if (n <= 0) return false;
  m_lastActivity = Clock::now();
  m_frames.append(buffer, static_cast<std::size_t>(n));
  std::string payload, error;
  for (;;) {
    const auto status = m_frames.next(&payload, &error);
    if (status == protocol::FrameReader::Status::NeedMore) return true;
    if (status == protocol::FrameReader::Status::Broken) {
      logf("garbled stream from Kestrovia.so (%s); leaving", error.c_str());
      return false;
    }
    if (auto message = protocol::decodePayload(payload, &error))
      handle(*message);
    else
      logf("dropped a malformed request: %s", error.c_str());
  }
}

int Engine::run() {
  if (!m_dataDirReady) return 1;
  send(Event::Hello, {protocol::kProtocolVersion, static_cast<int>(::getpid())});
  while (!m_quit) {
    // A busy engine iterates every 10 ms anyway; an idle one sleeps until
    // the program, SIP, a network change or a resume wakes it. A SIP socket
    // liblinphone leaves readable thus costs 10 ms iterations, never a spin.
    // poll() skips the descriptors that are -1.
    const bool idle = !busy();
    std::vector<pollfd> fds{
        {m_fd, POLLIN, 0}, {m_network.fd(), POLLIN, 0}, {m_sleep.fd(), POLLIN, 0}};
    constexpr std::size_t kFirstSipFd = 3;
    if (idle)
      for (const int fd : m_sipFds) fds.push_back({fd, POLLIN, 0});
    const int ready = ::poll(fds.data(), fds.size(), idle ? 1000 : 10);
    if (ready < 0 && errno != EINTR) {
      logf("poll: %s", std::strerror(errno));
      return 1;
    }
    if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
      if (!readSocket()) {
        // The program closed its end (or garbled it): leave at once.
        ::_exit(0);
      }
    }
    for (std::size_t k = kFirstSipFd; k < fds.size(); ++k) {
      if (fds[k].revents) m_lastActivity = Clock::now();
      // liblinphone closed it (a TLS connection that ended).
      if (fds[k].revents & POLLNVAL) findSipSockets();
    }
    checkReachability(fds[1], fds[2]);
    if (m_core) {
      linphone_core_iterate(m_core);
      checkRegistrationTimeouts();
      retryRegistrations();
      sendSettledTransfers();
      if (m_echo) m_echo->advance(Clock::now());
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
  }
  return 0;
}

bool Engine::busy() const {
  if (m_shuttingDown || m_reRegisterAt) return true;
  if (!m_calls.empty()) return true;
  if (m_core && linphone_core_get_calls_nb(m_core) > 0) return true;
  for (const auto& [id, account] : m_accounts)
    if (account.registering) return true;
  // Give transactions (retransmissions, ACKs) a few seconds of fast iteration.
  return Clock::now() - m_lastActivity < 3s;
}

void Engine::handle(const Message& m) {
  switch (static_cast<Request>(m.type)) {
    case Request::Init:
      return onInit(m);
    case Request::Register:
      return onRegister(m);
    case Request::Encryption:
      return onEncryption(m);
    case Request::MakeCall:
      return onMakeCall(m);
    case Request::Release:
    case Request::Hold:
    case Request::Retrieve:
    case Request::Answer:
    case Request::Transfer:
    case Request::RecordStart:
    case Request::Conference:
    case Request::Dtmf:
      return onCallRequest(m);
    case Request::RecordStop:
      return onRecordStop();
    case Request::CodecPriority:
      return onCodecPriority(m);
    case Request::Codecs:
      return onCodecs(m);
    case Request::Shutdown:
      return onShutdown();
  }
  logf("dropped an unknown request %d", m.type);
  reply(m.sequence, -1);
}

void Engine::onInit(const Message& m) {
  if (!m.integer(0) || !m.integer(1) || !m.integer(2)) {
    logf("init request with missing fields; using defaults");
    return;
  }
  m_size = *m.integer(0);
  m_sprt = *m.integer(1);
  m_nextIncomingId = *m.integer(2);
}

bool Engine::ensureCore(const std::string& bindAddress) {
  if (m_core) {
    if (!bindAddress.empty() && bindAddress != m_bindAddress)
      logf("a second registrar is reached through %s, but the engine is bound to %s",
           bindAddress.c_str(), m_bindAddress.c_str());
    return true;
  }
  const auto started = Clock::now();
  m_bindAddress = bindAddress;
  m_soundCard = hasSoundCard();
  if (!m_soundCard) {
    // Without a sound card the PulseAudio client library still starts and
    // creates ~/.config/pulse: keep it in the engine's folder instead.
    const std::string config = m_dataDir + "/xdg-config";
    makeDirs(config);
    ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  }
  LinphoneFactory* factory = linphone_factory_get();
  // liblinphone appends file names to these without a separator.
  const std::string folder = m_dataDir + "/";
  linphone_factory_set_data_dir(factory, folder.c_str());
  linphone_factory_set_config_dir(factory, folder.c_str());
  // Debian's only mediastreamer plugin is a Qt OpenGL video display: loading
  // it costs ~70 ms and ~30 MB. Plugins come from our own (empty) folder.
  const std::string plugins = m_dataDir + "/msplugins";
  makeDirs(plugins);
  linphone_factory_set_msplugins_dir(factory, plugins.c_str());
  LinphoneConfig* config = linphone_factory_create_config(factory, nullptr);
  // The program keeps its own call log: liblinphone's database lives in memory.
  linphone_config_set_string(config, "storage", "backend", "sqlite3");
  linphone_config_set_string(config, "storage", "uri", ":memory:");
  linphone_config_set_string(config, "storage", "call_logs_db_uri", ":memory:");
  linphone_config_set_string(config, "storage", "zrtp_secrets_db_uri", ":memory:");
  linphone_config_set_int(config, "sip", "use_ipv6", 0);
  linphone_config_set_int(config, "sip", "sip_random_port", m_sprt > 0 && m_sprt < 65536 ? 0 : 1);
  linphone_config_set_int(config, "sip", "use_info", 0);
  linphone_config_set_int(config, "sip", "use_rfc2833", 1);
  linphone_config_set_int(config, "sip", "register_only_when_network_is_up", 0);
  // A caller whose engine restarted leaves a ghost call here until its RTP
  // times out: a new call from the same address must ring, not get 486.
  linphone_config_set_int(config, "sip", "reject_duplicated_calls", 0);
  if (m_keepAliveSeconds > 0)
    linphone_config_set_int(config, "sip", "keepalive_period", m_keepAliveSeconds * 1000);
  if (!bindAddress.empty()) {
    linphone_config_set_string(config, "sip", "bind_address", bindAddress.c_str());
    linphone_config_set_string(config, "rtp", "bind_address", bindAddress.c_str());
  }
  linphone_config_set_int(config, "video", "automatically_initiate", 0);
  linphone_config_set_int(config, "video", "automatically_accept", 0);
  linphone_config_set_int(config, "video", "capture", 0);
  linphone_config_set_int(config, "video", "display", 0);
  linphone_config_set_int(config, "misc", "enable_basic_to_client_group_chat_room_migration", 0);
  linphone_config_set_int(config, "net", "firewall_policy", 0);

  m_core = linphone_factory_create_core_with_config_3(factory, config, nullptr);
  linphone_config_unref(config);
  if (!m_core) {
    logf("cannot create the liblinphone core");
    return false;
  }
  LinphoneCoreCbs* cbs = linphone_factory_create_core_cbs(factory);
  linphone_core_cbs_set_call_state_changed(cbs, &Engine::onCallStateChanged);
  linphone_core_cbs_set_account_registration_state_changed(cbs, &Engine::onAccountRegistration);
  linphone_core_cbs_set_dtmf_received(cbs, &Engine::onDtmfReceived);
  linphone_core_cbs_set_transfer_state_changed(cbs, &Engine::onTransferStateChanged);
  linphone_core_add_callbacks(m_core, cbs);
  linphone_core_cbs_unref(cbs);

  linphone_core_enable_ipv6(m_core, FALSE);
  linphone_core_enable_video_capture(m_core, FALSE);
  linphone_core_enable_video_display(m_core, FALSE);
  LinphoneNatPolicy* nat = linphone_core_create_nat_policy(m_core);
  linphone_nat_policy_enable_stun(nat, FALSE);
  linphone_nat_policy_enable_ice(nat, FALSE);
  linphone_nat_policy_enable_upnp(nat, FALSE);
  linphone_core_set_nat_policy(m_core, nat);
  linphone_nat_policy_unref(nat);

  applyTransports();
  linphone_core_set_audio_port(m_core, -1);  // random
  linphone_core_set_use_rfc2833_for_dtmf(m_core, TRUE);
  linphone_core_set_use_info_for_dtmf(m_core, FALSE);
  linphone_core_set_ring(m_core, nullptr);
  linphone_core_set_ringback(m_core, nullptr);
  linphone_core_set_remote_ringback_tone(m_core, nullptr);
  if (m_size >= 10 && m_size <= 120) linphone_core_set_upload_ptime(m_core, m_size);
  if (!m_soundCard) {
    linphone_core_set_use_files(m_core, TRUE);
    linphone_core_set_play_file(m_core, m_playFile.c_str());
    linphone_core_set_record_file(m_core, nullptr);
  }
  if (linphone_core_start(m_core) != 0) {
    logf("cannot start the liblinphone core");
  }
  offerG729WithoutAnnexB(m_core);
  applyEncryption();
  applyCodecs();
  findSipSockets();
  if (std::getenv("KESTROVIA_ENGINE_DEBUG"))
    logf("core ready in %lld ms, bound to %s",
         static_cast<long long>(
             std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started).count()),
         m_bindAddress.empty() ? "any" : m_bindAddress.c_str());
  return true;
}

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

void Engine::onRegister(const Message& m) {
  const auto id = m.integer(0);
  const auto identity = m.text(1), registrar = m.text(2), realm = m.text(3), user = m.text(4),
             password = m.text(5), proxy = m.text(6);
  const auto one = m.integer(7), rereg = m.integer(8), rtrp = m.integer(9), keep = m.integer(10);
  if (!id || !identity || !registrar || !realm || !user || !password || !proxy || !one || !rereg ||
      !rtrp || !keep) {
    logf("register request with missing fields; ignored");
    return reply(m.sequence, -1);
  }
  LinphoneFactory* factory = linphone_factory_get();
  LinphoneAddress* server = linphone_factory_create_address(factory, registrar->c_str());
  LinphoneAddress* identityAddress = linphone_factory_create_address(factory, identity->c_str());
  LinphoneAddress* route =
      proxy->empty() ? nullptr : linphone_factory_create_address(factory, proxy->c_str());
  auto cleanup = [&] {
    if (server) linphone_address_unref(server);
    if (identityAddress) linphone_address_unref(identityAddress);
    if (route) linphone_address_unref(route);
  };
  if (!server || !identityAddress || (!proxy->empty() && !route) ||
      !linphone_address_get_domain(server)) {
    logf("account %d: registrar \"%s\", identity \"%s\" or proxy \"%s\" is not a SIP URI", *id,
         registrar->c_str(), identity->c_str(), proxy->c_str());
    cleanup();
    return reply(m.sequence, -1);
  }
  // A REGISTER request URI carries no user part.
  linphone_address_set_username(server, nullptr);
  if (m_sipEncryption) {
    useTls(server);
    if (route) useTls(route);
  }
  const LinphoneAddress* next = route ? route : server;
  const int nextPort = linphone_address_get_port(next) > 0 ? linphone_address_get_port(next) : 5060;
  const std::string nextHop = linphone_address_get_domain(next) + (":" + std::to_string(nextPort));
  const std::string nextHost = linphone_address_get_domain(next);
  m_keepAliveSeconds = std::clamp(*keep, 0, 3600);
  if (!ensureCore(localAddressTowards(linphone_address_get_domain(next), nextPort))) {
    cleanup();
    return reply(m.sequence, -1);
  }
  linphone_core_enable_keep_alive(m_core, m_keepAliveSeconds > 0);

  const std::string realmText = *realm == "*" ? std::string() : *realm;
  LinphoneAuthInfo* auth =
      linphone_factory_create_auth_info(factory, user->c_str(), nullptr, password->c_str(), nullptr,
                                        realmText.empty() ? nullptr : realmText.c_str(),
                                        linphone_address_get_domain(identityAddress));
  linphone_core_add_auth_info(m_core, auth);
  linphone_auth_info_unref(auth);

  LinphoneAccountParams* params = linphone_core_create_account_params(m_core);
  linphone_account_params_set_identity_address(params, identityAddress);
  linphone_account_params_set_server_address(params, server);
  bctbx_list_t* routes = bctbx_list_append(nullptr, const_cast<LinphoneAddress*>(next));
  linphone_account_params_set_routes_addresses(params, routes);
  bctbx_list_free(routes);
  linphone_account_params_set_expires(params, *rereg > 0 ? std::clamp(*rereg, 30, 86400) : 600);
  linphone_account_params_set_register_enabled(params, *one != 0);
  LinphoneAccount* account = linphone_core_create_account(m_core, params);
  linphone_account_params_unref(params);
  cleanup();
  Account& entry = m_accounts[*id];
  entry.account = account;
  entry.user = *user;
  entry.timeoutSeconds = *rtrp > 0 ? std::clamp(*rtrp, 1, 60) : 8;
  entry.registering = *one != 0;
  entry.tls = m_sipEncryption;
  entry.nextHop = nextHop;
  entry.deadline = Clock::now() + std::chrono::seconds(entry.timeoutSeconds);
  entry.nextHost = nextHost;
  entry.nextPort = nextPort;
  linphone_core_add_account(m_core, account);
  if (m_accounts.size() == 1) linphone_core_set_default_account(m_core, account);
  reply(m.sequence, 0);
}

void Engine::accountRegistration(LinphoneAccount* account, LinphoneRegistrationState state) {
  if (m_shuttingDown) return;
  for (auto& [id, entry] : m_accounts) {
    if (entry.account != account) continue;
    if (state == LinphoneRegistrationProgress) {
      if (!entry.registering)
        entry.deadline = Clock::now() + std::chrono::seconds(entry.timeoutSeconds);
      entry.registering = true;
    } else if (state == LinphoneRegistrationOk) {
      entry.registering = false;
      if (entry.tls) findSipSockets();  // the connection to the server is new
      entry.offline = false;
      entry.retrySeconds = 0;
      entry.retryAt.reset();
      const int expires =
          linphone_account_params_get_expires(linphone_account_get_params(entry.account));
      entry.refreshAt = Clock::now() + std::chrono::milliseconds(expires * 800);
      send(Event::RegState, {id, 200});
    } else if (state == LinphoneRegistrationFailed) {
      const LinphoneErrorInfo* error = linphone_account_get_error_info(account);
      int code = error ? linphone_error_info_get_protocol_code(error) : 0;
      // No answer at all (time-out, unreachable, no route): 408.
      if (entry.tls) code = tlsFailureCode(id, entry, error, code);
      if (code < 100) code = 408;
      if (code == 408) {
        registrationUnanswered(id, entry);
      } else {
        entry.retryAt.reset();  // refused: trying again would not help
        send(Event::RegState, {id, code});
      }
      entry.registering = false;
    }
    return;
  }
}

void Engine::checkRegistrationTimeouts() {
  const auto now = Clock::now();
  for (auto& [id, entry] : m_accounts) {
    if (entry.registering && now >= entry.deadline) {
      entry.registering = false;
      registrationUnanswered(id, entry);
    }
  }
}

// The program hears of an outage once (408); the engine keeps trying, 1, 2,
// 4 ... up to 30 s apart, until the registrar answers. A first registration
// that times out ends the program, which then shuts the engine down.
void Engine::registrationUnanswered(int id, Account& entry) {
  if (!entry.offline) {
    logf("account %d: no answer from the registrar within %d s; trying again with back-off", id,
         entry.timeoutSeconds);
    entry.offline = true;
    send(Event::RegState, {id, 408});
  }
  if (entry.retryAt) return;
  entry.retrySeconds = std::clamp(entry.retrySeconds * 2, 1, 30);
  entry.retryAt = Clock::now() + std::chrono::seconds(entry.retrySeconds);
}

void Engine::retryRegistrations() {
  const auto now = Clock::now();
  for (auto& [id, entry] : m_accounts)
    if ((entry.retryAt && now >= *entry.retryAt) || (entry.refreshAt && now >= *entry.refreshAt))
      refreshRegistration(entry);
}

void Engine::refreshRegistration(Account& entry) {
  entry.retryAt.reset();
  entry.refreshAt.reset();
  if (!linphone_account_params_get_register_enabled(linphone_account_get_params(entry.account)))
    return;
  linphone_account_refresh_register(entry.account);
  if (!entry.registering)
    entry.deadline = Clock::now() + std::chrono::seconds(entry.timeoutSeconds);
  entry.registering = true;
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

void Engine::onEncryption(const Message& m) {
  const bool sip = m.integer(0).value_or(0) != 0;
  const bool sipChanged = sip != m_sipEncryption;
  m_sipEncryption = sip;
  m_rtpEncryption = m.integer(1).value_or(0) != 0;
  if (!m_core) return;
  applyEncryption();
  if (sipChanged) {
    // Accounts registered already keep their transport.
    applyTransports();
    findSipSockets();
  }
}

void Engine::applyEncryption() {
  linphone_core_set_media_encryption(
      m_core, m_rtpEncryption ? LinphoneMediaEncryptionSRTP : LinphoneMediaEncryptionNone);
  linphone_core_set_media_encryption_mandatory(m_core, m_rtpEncryption);
  if (m_sipEncryption) applyTlsTrust();
}

void Engine::applyTransports() {
  LinphoneTransports* transports = linphone_factory_create_transports(linphone_factory_get());
  const int port = m_sprt > 0 && m_sprt < 65536 ? m_sprt : LC_SIP_TRANSPORT_RANDOM;
  // With the SIP switch on, signalling is TLS only: no request can go out,
  // or come in, as plain SIP.
  linphone_transports_set_udp_port(transports, m_sipEncryption ? LC_SIP_TRANSPORT_DISABLED : port);
  linphone_transports_set_tcp_port(transports, LC_SIP_TRANSPORT_DISABLED);
  linphone_transports_set_tls_port(transports, m_sipEncryption ? port : LC_SIP_TRANSPORT_DISABLED);
  linphone_transports_set_dtls_port(transports, LC_SIP_TRANSPORT_DISABLED);
  linphone_core_set_transports(m_core, transports);
  linphone_transports_unref(transports);
}

// The server's certificate must chain to the system's CA store or to the
// deployment's CA, and name the host we asked for. liblinphone's own CA
// bundle is not used.
void Engine::applyTlsTrust() {
  if (m_tlsTrustSet) return;
  m_tlsTrustSet = true;
  watchTlsHandshakes();
  const TrustedRoots roots = trustedRoots(deploymentCaFile());
  for (const auto& problem : roots.problems) logf("TLS: %s", problem.c_str());
  linphone_core_set_root_ca(m_core, kSystemCaBundle);
  linphone_core_set_root_ca_data(m_core, roots.pem.c_str());
  linphone_core_verify_server_certificates(m_core, TRUE);
  linphone_core_verify_server_cn(m_core, TRUE);
}

// A TLS connection that could not be made (an untrusted certificate, no
// TLS server there) is reported like an unreachable server, never retried
// over UDP: 408, and standard error says why.
int Engine::tlsFailureCode(int id, const Account& account, const LinphoneErrorInfo* error,
                           int code) {
  if (!error || linphone_error_info_get_reason(error) != LinphoneReasonIOError) return code;
  const std::string handshake = takeTlsHandshakeError();
  if (!handshake.empty())
    logf(
        "account %d: certificate not trusted: the TLS server %s failed verification (%s); "
        "registration failed (408)",
        id, account.nextHop.c_str(), handshake.c_str());
  else
    logf("account %d: no TLS connection to %s; registration failed (408)", id,
         account.nextHop.c_str());
  return 408;
}

std::vector<std::string> Engine::codecIds() {
  std::vector<std::string> ids;
  bctbx_list_t* types = linphone_core_get_audio_payload_types(m_core);
  for (bctbx_list_t* it = types; it; it = bctbx_list_next(it)) {
    auto* type = static_cast<LinphonePayloadType*>(bctbx_list_get_data(it));
    ids.push_back(codecId(type));
  }
  bctbx_list_free_with_data(types,
                            reinterpret_cast<bctbx_list_free_func>(linphone_payload_type_unref));
  return ids;
}

void Engine::applyCodecs() {
  if (!m_core || m_codecPriorities.empty()) return;
  bctbx_list_t* types = linphone_core_get_audio_payload_types(m_core);
  std::vector<std::pair<LinphonePayloadType*, int>> ordered;  // priority -1: not mentioned
  std::vector<bool> used(m_codecPriorities.size(), false);
  for (bctbx_list_t* it = types; it; it = bctbx_list_next(it)) {
    auto* type = static_cast<LinphonePayloadType*>(bctbx_list_get_data(it));
    const std::string id = lower(codecId(type));
    int priority = -1;
    for (std::size_t k = 0; k < m_codecPriorities.size(); ++k)
      if (lower(m_codecPriorities[k].first) == id) {
        priority = m_codecPriorities[k].second;
        used[k] = true;
      }
    if (priority == 0) linphone_payload_type_enable(type, FALSE);
    if (priority > 0) linphone_payload_type_enable(type, TRUE);
    ordered.emplace_back(type, priority);
  }
  std::stable_sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) {
    return a.second > b.second && a.second > 0;
  });
  bctbx_list_t* list = nullptr;
  for (const auto& entry : ordered) list = bctbx_list_append(list, entry.first);
  linphone_core_set_audio_payload_types(m_core, list);
  bctbx_list_free(list);
  bctbx_list_free_with_data(types,
                            reinterpret_cast<bctbx_list_free_func>(linphone_payload_type_unref));
  for (std::size_t k = 0; k < used.size(); ++k)
    if (!used[k] && m_warnedCodecs.insert(lower(m_codecPriorities[k].first)).second)
      logf("codec \"%s\" is not offered by this engine; its priority is ignored",
           m_codecPriorities[k].first.c_str());
}

void Engine::onCodecPriority(const Message& m) {
  const auto id = m.text(0);
  const auto priority = m.integer(1);
  if (!id || !priority) return logf("codec priority request with missing fields; ignored");
  bool found = false;
  for (auto& entry : m_codecPriorities)
    if (lower(entry.first) == lower(*id)) {
      entry.second = std::clamp(*priority, 0, 255);
      found = true;
    }
  if (!found) m_codecPriorities.emplace_back(*id, std::clamp(*priority, 0, 255));
  applyCodecs();
}

void Engine::onCodecs(const Message& m) {
  if (!m_core) ensureCore({});
  std::vector<Field> fields;
  for (const auto& id : codecIds())
    if (fields.size() < protocol::kMaxFields) fields.emplace_back(id);
  send(Event::Codecs, std::move(fields), m.sequence);
}

Engine::Call* Engine::findCall(LinphoneCall* call) {
  for (auto& [id, entry] : m_calls)
    if (entry.call == call) return &entry;
  return nullptr;
}

Engine::Call* Engine::findCall(int id) {
  auto it = m_calls.find(id);
  return it == m_calls.end() ? nullptr : &it->second;
}

void Engine::setRecordFile(LinphoneCallParams* params, Call& call) {
  call.recordFile = m_dataDir + "/rec/call-" + std::to_string(::getpid()) + "-" +
                    std::to_string(call.id) + ".wav";
  linphone_call_params_set_record_file(params, call.recordFile.c_str());
}

void Engine::onMakeCall(const Message& m) {
  const auto id = m.integer(0), accountId = m.integer(1);
  const auto uri = m.text(2);
  if (!id || !accountId || !uri) {
    logf("make-call request with missing fields; ignored");
    return reply(m.sequence, -1);
  }
  auto account = m_accounts.find(*accountId);
  if (!m_core || account == m_accounts.end()) {
    logf("call %d: account %d is not registered with this engine", *id, *accountId);
    return reply(m.sequence, -1);
  }
  LinphoneAddress* address = linphone_core_interpret_url(m_core, uri->c_str());
  if (!address) {
    logf("call %d: \"%s\" is not a callable address", *id, uri->c_str());
    return reply(m.sequence, -1);
  }
  linphone_core_set_default_account(m_core, account->second.account);
  Call entry;
  entry.id = *id;
  entry.outgoing = true;
  LinphoneCallParams* params = linphone_core_create_call_params(m_core, nullptr);
  setRecordFile(params, entry);
  mapStaticPayloads(m_core, params);
  m_inviting = true;
  LinphoneCall* call = linphone_core_invite_address_with_params(m_core, address, params);
  m_inviting = false;
  linphone_call_params_unref(params);
  linphone_address_unref(address);
  if (!call) {
    logf("call %d: liblinphone refused to call \"%s\"", *id, uri->c_str());
    return reply(m.sequence, -1);
  }
  entry.call = linphone_call_ref(call);
  m_calls[*id] = entry;
  reply(m.sequence, 0);
  reportState(m_calls[*id], 1);
}

void Engine::reportState(Call& call, int state) {
  if (call.reportedEnd) return;
  if (state == 3) {
    if (call.reportedRinging) return;
    call.reportedRinging = true;
  }
  if (state == 5) {
    if (call.reportedConnected) return;
    if (call.outgoing && !call.reportedRinging) reportState(call, 3);
    call.reportedConnected = true;
  }
  if (state == 6) {
    reportEndReason(call);
    call.reportedEnd = true;
  }
  send(Event::CallState, {call.id, state});
}

// An outgoing call that never connected tells the program why; a call this
// side cancelled needs no explanation.
void Engine::reportEndReason(Call& call) {
  if (!call.outgoing || call.reportedConnected || call.releaseRequested) return;
  const LinphoneErrorInfo* error = linphone_call_get_error_info(call.call);
  int status = error ? linphone_error_info_get_protocol_code(error) : 0;
  const char* phrase = error ? linphone_error_info_get_phrase(error) : nullptr;
  std::string reason = phrase ? phrase : "";
  // Ended without any answer: liblinphone gives no status of its own.
  if (status == 0 && linphone_call_get_reason(call.call) == LinphoneReasonIOError)
    reason = "No answer from the server";
  if (status < 300 && reason.empty()) return;
  if (status < 300) status = 0;
  if (reason.size() > 128) reason.resize(128);
  send(Event::CallEndReason, {call.id, status, reason});
}

// A transfer that cannot even be sent fails at once, so the program never
// waits for an outcome that will not come.
void Engine::transfer(Call& call, const std::string& uri) {
  LinphoneAddress* target = linphone_core_interpret_url(m_core, uri.c_str());
  if (!target) {
    logf("call %d: transfer target is not a SIP address", call.id);
    return reportTransfer(call, KESTROVIA_TRANSFER_FAILED);
  }
  if (linphone_call_transfer_to(call.call, target) != 0) {
    logf("call %d cannot be transferred", call.id);
    reportTransfer(call, KESTROVIA_TRANSFER_FAILED);
  }
  linphone_address_unref(target);
}

void Engine::sendSettledTransfers() {
  const auto now = Clock::now();
  for (auto& [id, call] : m_calls) {
    if (call.pendingTransfer.empty() || call.reportedEnd ||
        now - call.runningSince < kTransferSettleTime)
      continue;
    transfer(call, std::exchange(call.pendingTransfer, std::string()));
  }
}

void Engine::reportTransfer(Call& call, int transferState) {
  if (!call.transferring) return;
  if (transferState != KESTROVIA_TRANSFER_PROGRESS) call.transferring = false;
  send(Event::TransferState, {call.id, transferState});
}

void Engine::onCallRequest(const Message& m) {
  const auto type = static_cast<Request>(m.type);
  const auto id = m.integer(0);
  if (!id) return logf("call request %d with missing call id; ignored", m.type);
  Call* call = findCall(*id);
  if (!call || call->reportedEnd) {
    logf("request %d for unknown or ended call %d; ignored", m.type, *id);
    return;
  }
  LinphoneCall* c = call->call;
  switch (type) {
    case Request::Release:
      call->releaseRequested = true;
      linphone_call_terminate(c);
      break;
    case Request::Hold:
      call->holdRequested = true;
      // Paused inside the conference it would stay in the mix: leaving it
      // pauses the call instead.
      if (linphone_call_get_conference(c)) {
        if (linphone_core_remove_from_conference(m_core, c) != 0)
          logf("call %d cannot leave the conference", *id);
      } else if (linphone_call_pause(c) != 0) {
        logf("call %d cannot be held in its state", *id);
      }
      break;
    case Request::Retrieve:
      call->holdRequested = false;
      // A call that is not held has nothing to retrieve (the program
      // retrieves every line before a conference).
      if (linphone_call_get_state(c) == LinphoneCallStatePaused && linphone_call_resume(c) != 0)
        logf("call %d cannot be retrieved in its state", *id);
      break;
    case Request::Answer: {
      const int status = m.integer(1).value_or(200);
      if (linphone_call_get_state(c) != LinphoneCallStateIncomingReceived &&
          linphone_call_get_state(c) != LinphoneCallStateIncomingEarlyMedia) {
        logf("call %d is not ringing; answer ignored", *id);
        break;
      }
      if (status >= 200 && status < 300) {
        // 4 first: accepting may reach Connected (5) before it returns.
        reportState(*call, 4);
        LinphoneCallParams* params = linphone_core_create_call_params(m_core, c);
        setRecordFile(params, *call);
        if (linphone_call_accept_with_params(c, params) != 0)
          logf("call %d could not be answered", *id);
        linphone_call_params_unref(params);
      } else if (status >= 300 && status < 700) {
        const LinphoneReason reason = status == 486   ? LinphoneReasonBusy
                                      : status == 404 ? LinphoneReasonNotFound
                                                      : LinphoneReasonDeclined;
        linphone_call_decline(c, reason);
      } else {
        logf("call %d: answer status %d is not a final status; ignored", *id, status);
      }
      break;
    }
    case Request::Transfer: {
      call->transferring = true;
      call->heldForTransfer = false;
      // A REFER right behind our ACK can reach the peer before it, and the
      // peer refuses it (491): a call just set up waits a moment.
      const std::string uri = m.text(1).value_or("");
      if (!uri.empty() && Clock::now() - call->runningSince < kTransferSettleTime) {
        call->pendingTransfer = uri;
        break;
      }
      transfer(*call, uri);
      break;
    }
    case Request::RecordStart: {
      const auto path = m.text(1);
      if (!path || path->empty()) break;
      if (call->recordFile.empty()) {
        logf("call %d was not set up for recording", *id);
        break;
      }
      call->recordTarget = *path;
      linphone_call_start_recording(c);
      call->recording = true;
      break;
    }
    case Request::Conference:
      joinConference(*call);
      break;
    case Request::Dtmf: {
      const auto digit = m.text(1);
      const char d = digit && !digit->empty() ? (*digit)[0] : 0;
      if (!d || !std::strchr("0123456789*#ABCDabcd", d)) {
        logf("call %d: \"%s\" is not a DTMF digit; ignored", *id, digit ? digit->c_str() : "");
        break;
      }
      linphone_call_send_dtmf(c, static_cast<char>(std::toupper(static_cast<unsigned char>(d))));
      break;
    }
    default:
      break;
  }
}

// One request joins the call and every other connected call: the program
// asks once for all of its connected lines.
void Engine::joinConference(Call& requested) {
  addToConference(requested);
  for (auto& [id, other] : m_calls)
    if (&other != &requested && other.reportedConnected && !other.reportedEnd)
      addToConference(other);
}

void Engine::addToConference(Call& call) {
  if (linphone_call_get_conference(call.call)) return;
  // A call whose hold or retrieve is still under way would leave the mix
  // again when that completes: it joins once that is done.
  const LinphoneCallState state = linphone_call_get_state(call.call);
  if (state != LinphoneCallStateStreamsRunning && state != LinphoneCallStatePaused) {
    call.joinConference = true;
    return;
  }
  call.joinConference = false;
  // The result is not reliable in 5.1 (it fails while the call joins):
  // check that the call is in a conference afterwards.
  linphone_core_add_to_conference(m_core, call.call);
  if (!linphone_call_get_conference(call.call)) logf("call %d cannot join the conference", call.id);
}

void Engine::finishRecording(Call& call) {
  if (!call.recording) return;
  call.recording = false;
  if (linphone_call_get_state(call.call) != LinphoneCallStateReleased)
    linphone_call_stop_recording(call.call);
  if (call.recordTarget.empty()) return;
  ::chmod(call.recordFile.c_str(), 0600);
  std::string placed, problem;
  if (!moveToNewFile(call.recordFile, call.recordTarget, placed, problem))
    logf("cannot write the recording: %s", problem.c_str());
  else if (placed != call.recordTarget)
    logf("%s exists: the recording is %s", call.recordTarget.c_str(), placed.c_str());
}

void Engine::onRecordStop() {
  for (auto& [id, call] : m_calls) finishRecording(call);
}

long Engine::rssKb() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  return 0;
}

void Engine::onShutdown() {
  endCallsAndUnregister();
  ::close(m_fd);
  ::_exit(0);
}

void Engine::endCallsAndUnregister() {
  m_shuttingDown = true;
  if (m_core) {
    for (auto& [id, call] : m_calls)
      if (!call.reportedEnd) linphone_call_terminate(call.call);
    for (auto& [id, entry] : m_accounts) {
      LinphoneAccountParams* params =
          linphone_account_params_clone(linphone_account_get_params(entry.account));
      linphone_account_params_set_register_enabled(params, FALSE);
      linphone_account_set_params(entry.account, params);
      linphone_account_params_unref(params);
    }
    const auto deadline = Clock::now() + 1500ms;
    while (Clock::now() < deadline) {
      linphone_core_iterate(m_core);
      bool done = true;
      for (auto& [id, entry] : m_accounts) {
        const auto state = linphone_account_get_state(entry.account);
        if (state == LinphoneRegistrationProgress || state == LinphoneRegistrationOk) done = false;
      }
      for (auto& [id, call] : m_calls)
        if (!call.reportedEnd) done = false;
      if (done) break;
      std::this_thread::sleep_for(5ms);
    }
  }
}

void Engine::onCallStateChanged(LinphoneCore*, LinphoneCall* call, LinphoneCallState state,
                                const char*) {
  if (g_engine) g_engine->callStateChanged(call, state);
}
void Engine::onAccountRegistration(LinphoneCore*, LinphoneAccount* account,
                                   LinphoneRegistrationState state, const char*) {
  if (g_engine) g_engine->accountRegistration(account, state);
}
void Engine::onDtmfReceived(LinphoneCore*, LinphoneCall* call, int dtmf) {
  if (!g_engine) return;
  if (Call* entry = g_engine->findCall(call)) g_engine->send(Event::DtmfDigit, {entry->id, dtmf});
}

void Engine::onTransferStateChanged(LinphoneCore*, LinphoneCall* transferred,
                                    LinphoneCallState targetState) {
  if (g_engine) g_engine->transferStateChanged(transferred, targetState);
}

// liblinphone reports the state of the call the transferee places to the
// target (from the REFER's NOTIFYs); a refused REFER arrives as an error.
void Engine::transferStateChanged(LinphoneCall* transferred, LinphoneCallState targetState) {
  m_lastActivity = Clock::now();
  Call* entry = findCall(transferred);
  if (!entry) return;
  switch (targetState) {
    case LinphoneCallStateOutgoingProgress:
    case LinphoneCallStateOutgoingRinging:
      return reportTransfer(*entry, KESTROVIA_TRANSFER_PROGRESS);
    case LinphoneCallStateConnected:
    case LinphoneCallStateStreamsRunning:
      return reportTransfer(*entry, KESTROVIA_TRANSFER_SUCCEEDED);
    case LinphoneCallStateError:
    case LinphoneCallStateEnd:
      return reportTransfer(*entry, KESTROVIA_TRANSFER_FAILED);
    default:
      return;
  }
}

void Engine::callStateChanged(LinphoneCall* call, LinphoneCallState state) {
  m_lastActivity = Clock::now();
  Call* entry = findCall(call);
  if (!entry) {
    if (state == LinphoneCallStateIncomingReceived) {
      // Refuse requests for another user before they ring (scanners probe SIP ports).
      const LinphoneAddress* to = linphone_call_get_to_address(call);
      const char* user = to ? linphone_address_get_username(to) : nullptr;
      bool ours = false;
      for (const auto& [id, account] : m_accounts)
        if (user && account.user == user) ours = true;
      if (!ours || m_shuttingDown) {
        logf("refused an incoming call for \"%s\" (404)", user ? user : "");
        linphone_call_decline(call, LinphoneReasonNotFound);
        return;
      }
      Call added;
      added.id = m_nextIncomingId++;
      added.call = linphone_call_ref(call);
      m_calls[added.id] = added;
      char* remote = linphone_call_get_remote_address_as_string(call);
      const std::string remoteUri = remote ? remote : "";
      bctbx_free(remote);
      reportState(m_calls[added.id], 2);
      send(Event::CallIncoming, {added.id, remoteUri});
      return;
    }
    if (state == LinphoneCallStateOutgoingInit && !m_inviting) {
      // A call liblinphone places itself: the transferee side of a blind transfer.
      Call added;
      added.id = m_nextIncomingId++;
      added.outgoing = true;
      added.call = linphone_call_ref(call);
      m_calls[added.id] = added;
      reportState(m_calls[added.id], 1);
    }
    return;
  }
  switch (state) {
    case LinphoneCallStateOutgoingRinging:
    case LinphoneCallStateOutgoingEarlyMedia:
      reportState(*entry, 3);
      break;
    case LinphoneCallStateConnected:
      reportState(*entry, 5);
      break;
    case LinphoneCallStatePausedByRemote:
      if (entry->transferring) entry->heldForTransfer = true;
      break;
    case LinphoneCallStateStreamsRunning:
      if (entry->runningSince == Clock::time_point{}) entry->runningSince = Clock::now();
      reportState(*entry, 5);
      // A transferee that takes the call back has given the target up. Its
      // NOTIFY saying so can be lost: liblinphone answers it 491 while the
      // transferee's resuming re-INVITE is under way, and it is not resent.
      if (entry->transferring && entry->heldForTransfer)
        reportTransfer(*entry, KESTROVIA_TRANSFER_FAILED);
      // Recording needs running streams.
      if (m_echo && !entry->outgoing) m_echo->begin(call, Clock::now());
      if (entry->joinConference) addToConference(*entry);
      break;
    case LinphoneCallStatePaused:
      if (entry->holdRequested) {
        entry->holdRequested = false;
        send(Event::HoldConfirm, {entry->id});
      }
      // Retrieving one call pauses the others: they join from here.
      if (entry->joinConference) addToConference(*entry);
      break;
    case LinphoneCallStateEnd:
    case LinphoneCallStateError:
      if (m_echo) m_echo->end(call);
      finishRecording(*entry);
      reportState(*entry, 6);
      break;
    case LinphoneCallStateReleased: {
      if (m_echo) m_echo->end(call);
      finishRecording(*entry);
      reportState(*entry, 6);
      if (!entry->recordFile.empty()) ::unlink(entry->recordFile.c_str());
      linphone_call_unref(entry->call);
      m_calls.erase(entry->id);
      // The program keeps its own call log: do not let liblinphone's grow.
      ++m_callsEnded;
      ++m_totalCallsEnded;
      break;
    }
    default:
      break;
  }
}

}  // namespace kestrovia
