/*
 * Runs the engine process. It exchanges framed protocol messages with the program over a socket,
 * drives liblinphone's core, and exits as soon as that socket closes or fails. The constructor
 * prepares the data folder and reads tuning values from the environment. run sends Hello, then
 * loops on poll: it reads requests, watches for network and sleep events, and iterates the core
 * along with its follow-up checks. Shutdown ends the calls and unregisters the accounts within a
 * short grace period before the process exits.
 */
#include "Engine.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "DataFolder.h"
#include "EngineLog.h"

namespace kestrovia {

using namespace std::chrono_literals;
using protocol::Event;
using protocol::Field;
using protocol::Message;
using protocol::Request;

// The constructor sets this to the newest engine before anything there can fail.
Engine* Engine::s_current = nullptr;

Engine::Engine(int fd) : m_fd(fd) {
  s_current = this;
  const DataBase base = dataBase();
  m_dataDir = base.path + "/Kestrovia/engine";
  std::string problem;
  m_dataDirReady = makeDataDirectory(base, problem);
  // m_dataDirReady stays false, so run returns 1 without sending Hello.
  if (!m_dataDirReady) {
    logf("cannot use the data folder: %s; not starting", problem.c_str());
    return;
  }
  choosePlayFile();
  m_lastActivity = Clock::now();
  // Zero, negative or non-numeric values keep the default limit, since atol gives 0 or less for
  // them.
  if (const char* kb = std::getenv("KESTROVIA_ENGINE_RECYCLE_KB"); kb && std::atol(kb) > 0)
    m_recycleKb = std::atol(kb);
  // Tests: hand over after this many calls whatever the memory.
  if (const char* n = std::getenv("KESTROVIA_ENGINE_RECYCLE_AFTER_CALLS"))
    m_recycleAfterCalls = std::atoi(n);
}

// Sends the whole frame, retrying partial sends and EINTR. MSG_NOSIGNAL turns a closed peer into
// an error instead of SIGPIPE, and any such error ends the process.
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

// Returns false only when the program closed the socket, the read failed or the stream broke. One
// read can complete several frames, each handled in turn, while a partial frame waits in m_frames.
bool Engine::readSocket() {
  char buffer[16384];
  const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, MSG_DONTWAIT);
  // On a non-blocking read, having no data yet still counts as alive.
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
    // A message that is framed correctly but cannot be decoded is skipped, and the stream stays in
    // step.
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
    // Index 0 is the program, 1 the network watcher and 2 the sleep watcher. SIP sockets are added
    // from index 3 only when idle, since busy iterations come every 10 ms anyway.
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
    // This loop has work only on idle iterations, when SIP sockets were added. Any event on them
    // counts as activity and so extends the busy window.
    for (std::size_t k = kFirstSipFd; k < fds.size(); ++k) {
      if (fds[k].revents) m_lastActivity = Clock::now();
      // liblinphone closed it (a TLS connection that ended).
      if (fds[k].revents & POLLNVAL) findSipSockets();
    }
    checkReachability(fds[1], fds[2]);
    // The core steps run only once a core exists; before that, each iteration serves just the
    // socket and the watchers.
    if (m_core) {
      linphone_core_iterate(m_core);
      checkRegistrationTimeouts();
      retryRegistrations();
      sendSettledTransfers();
      if (m_echo) m_echo->advance(Clock::now());
      superviseMemory();
    }
  }
  return 0;
}

bool Engine::busy() const {
  // Shutting down, a pending re-registration, tracked or core calls, or an account still
  // registering each keep the 10 ms pace.
  if (m_shuttingDown || m_reRegisterAt) return true;
  if (!m_calls.empty()) return true;
  if (m_core && linphone_core_get_calls_nb(m_core) > 0) return true;
  for (const auto& [id, account] : m_accounts)
    if (account.registering) return true;
  // Give transactions (retransmissions, ACKs) a few seconds of fast iteration.
  return Clock::now() - m_lastActivity < 3s;
}

// A type outside the switch leaves it without returning and gets a -1 reply.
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

// Calls and registrations are ended before the socket closes, and _exit then leaves without
// running destructors.
void Engine::onShutdown() {
  endCallsAndUnregister();
  ::close(m_fd);
  ::_exit(0);
}

// Terminates the calls not yet reported ended and switches registration off on each account
// through a cloned parameter set. It then iterates the core every 5 ms for up to 1.5 s, until no
// account is registering or registered and every call has reported its end.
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

}  // namespace kestrovia
