/*
 * Runs the engine as a child process and talks to it over a Unix socket pair. spawnLocked starts
 * the child and sends Init, and sendLocked writes framed requests. request also parks a slot in
 * m_replies and waits on m_changed until dispatch fills it. One reader thread per initialisation,
 * tagged by m_readerGeneration, receives frames and hands each one to dispatch. On a broken
 * connection it calls engineLost, which kills and reaps the child, fails pending replies, reports
 * open calls as disconnected, restarts with backoff and replays the recorded settings. m_mutex
 * guards all shared state, and callbacks run with it released so they may call back in.
 */
#include "EngineClient.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

extern char** environ;

namespace kestrovia {

using namespace std::chrono_literals;
using protocol::Event;
using protocol::Field;
using protocol::Request;

namespace {

// printf-style logging to stderr with a fixed prefix; vsnprintf cuts messages longer than 1023
// characters.
void logf(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logf(const char* format, ...) {
  char line[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  std::fprintf(stderr, "kestrovia: %s\n", line);
}

// Turns a waitpid status into words: exit(3) gives "exited with status 3", and a SIGKILL gives
// "was killed by signal 9" followed by strsignal's name in parentheses.
std::string describeExit(int status) {
  if (WIFEXITED(status)) return "exited with status " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) {
    const char* name = ::strsignal(WTERMSIG(status));
    return "was killed by signal " + std::to_string(WTERMSIG(status)) + " (" + (name ? name : "?") +
           ")";
  }
  return "ended";
}

// Outgoing call ids run from 1 to kCallIdsPerGeneration - 1. Each engine start gets an incoming
// base that is a multiple of this, so the two ranges never meet.
constexpr int kCallIdsPerGeneration = 100000;

}  // namespace

EngineClient& EngineClient::instance() {
  // Never destroyed: the reader thread may outlive static destructors when
  // the program exits without dll_shutdown.
  static EngineClient* client = new EngineClient;
  return *client;
}

EngineClient::~EngineClient() = default;

// A non-empty KESTROVIA_ENGINE_PATH wins. Otherwise the path is a kestrovia-engine beside the
// shared object that contains instance, found with dladdr. The last resort is the current
// directory.
std::string EngineClient::enginePath() {
  if (const char* path = std::getenv("KESTROVIA_ENGINE_PATH"); path && *path) return path;
  Dl_info info{};
  if (::dladdr(reinterpret_cast<void*>(&EngineClient::instance), &info) && info.dli_fname) {
    std::string self = info.dli_fname;
    const auto slash = self.rfind('/');
    if (slash != std::string::npos) return self.substr(0, slash + 1) + "kestrovia-engine";
  }
  return "./kestrovia-engine";
}

// Caller holds m_mutex. The child's end of the pair is duplicated onto descriptor 3, which matches
// the --fd 3 argument. The parent keeps only sv[0]. SOCK_CLOEXEC keeps both ends out of any other
// exec'd program, while the dup2 action gives the child an inheritable copy.
bool EngineClient::spawnLocked(std::string* error) {
  int sv[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv) != 0) {
    *error = std::string("socketpair: ") + std::strerror(errno);
    return false;
  }
  const std::string path = enginePath();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, sv[1], 3);
  char arg0[] = "kestrovia-engine";
  char arg1[] = "--fd";
  char arg2[] = "3";
  char* argv[] = {arg0, arg1, arg2, nullptr};
  pid_t pid = -1;
  const int rc = ::posix_spawn(&pid, path.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(sv[1]);
  if (rc != 0) {
    ::close(sv[0]);
    *error = "cannot start " + path + ": " + std::strerror(rc);
    return false;
  }
  // A two-second send timeout turns an engine that stops reading into a send failure in
  // sendLocked, instead of a hang while m_mutex is held.
  timeval timeout{2, 0};
  ::setsockopt(sv[0], SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
  m_fd = sv[0];
  m_pid = pid;
  m_startedAt = std::chrono::steady_clock::now();
  ++m_generation;
  // The result is a base of at least 100000, above the 1..99999 ids makeCall hands out. Generation
  // 1 gives 200000, and generation 19999 gives 2,000,000,000. The modulo keeps the product inside
  // int.
  const int firstIncoming = (m_generation % 20000 + 1) * kCallIdsPerGeneration;
  // Init is the first frame each engine receives. It carries the dll_init arguments and the
  // incoming-call base.
  sendLocked(Request::Init, ++m_sequence, {m_size, m_sprt, firstIncoming});
  return true;
}

// Caller holds m_mutex and has just spawned an engine. Resends the encryption switches, the codec
// priorities in first-set order and each recorded account under its original id, so a restarted
// engine matches what the program configured.
void EngineClient::replayLocked() {
  sendLocked(Request::Encryption, ++m_sequence, {m_sipEncryption ? 1 : 0, m_rtpEncryption ? 1 : 0});
  for (const auto& [codec, priority] : m_codecPriorities)
    sendLocked(Request::CodecPriority, ++m_sequence, {codec, priority});
  for (const auto& [id, a] : m_accounts)
    sendLocked(Request::Register, ++m_sequence,
               {id, a.identity, a.registrar, a.realm, a.user, a.password, a.proxy, a.one, a.rereg,
                a.rtrp, a.keep});
}

// Writes one whole frame, looping over partial sends and retrying on EINTR; MSG_NOSIGNAL keeps a
// dead engine from raising SIGPIPE. Returns false without sending when no engine is connected.
bool EngineClient::sendLocked(Request type, std::uint32_t sequence, std::vector<Field> fields) {
  if (m_fd < 0) return false;
  const std::string frame = protocol::encode(
      protocol::makeMessage(static_cast<std::uint8_t>(type), sequence, std::move(fields)));
  std::size_t sent = 0;
  while (sent < frame.size()) {
    const ssize_t n = ::send(m_fd, frame.data() + sent, frame.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      logf("cannot send to the engine process: %s", std::strerror(errno));
      // The reader thread notices the broken connection and restarts the engine.
      ::shutdown(m_fd, SHUT_RDWR);
      return false;
    }
    sent += static_cast<std::size_t>(n);
  }
  return true;
}

// Caller holds m_mutex. Gate for public calls: it logs and returns false before init, after
// shutdown, and in the gap between an engine dying and its replacement connecting.
bool EngineClient::running(const char* what) {
  if (!m_initialized) {
    logf("%s called before dll_init or after dll_shutdown; ignored", what);
    return false;
  }
  if (m_fd < 0) {
    logf("%s: the engine process is restarting; ignored", what);
    return false;
  }
  return true;
}

// The reply slot is created before sending, so a fast Reply always finds it. The result is the
// engine's integer, -1 when engineLost fails the slot, or nullopt on timeout or send failure. On
// the reader thread the result is 0 with no reply read.
std::optional<int> EngineClient::request(Request type, std::vector<Field> fields,
                                         std::chrono::milliseconds timeout) {
  std::unique_lock lock(m_mutex);
  if (m_fd < 0) return std::nullopt;
  const std::uint32_t sequence = ++m_sequence;
  // On the reader thread (a callback calling back in) nobody could read the
  // reply: send and go on.
  const bool wait = std::this_thread::get_id() != m_readerId;
  if (wait) m_replies[sequence] = std::nullopt;
  if (!sendLocked(type, sequence, std::move(fields))) {
    m_replies.erase(sequence);
    return std::nullopt;
  }
  if (!wait) return 0;
  // dispatch and engineLost fill the slot and notify m_changed, which ends this wait early.
  m_changed.wait_for(lock, timeout, [&] { return m_replies[sequence].has_value(); });
  const std::optional<int> result = m_replies[sequence];
  m_replies.erase(sequence);
  if (!result) logf("the engine process did not answer request %d in time", static_cast<int>(type));
  return result;
}

// m_mutex stays held across spawning and thread creation, so the new reader blocks at its first
// lock until m_initialized and m_readerId are set.
void EngineClient::init(int size, int sprt) {
  std::unique_lock lock(m_mutex);
  if (m_initialized) {
    logf("dll_init called twice without dll_shutdown; ignored");
    return;
  }
  if (m_reader.joinable()) m_reader.join();  // a reader left by a shutdown from a callback
  m_size = size;
  m_sprt = sprt;
  // A fresh init starts the restart backoff from zero.
  m_deaths = 0;
  std::string error;
  if (!spawnLocked(&error)) {
    logf("dll_init failed: %s", error.c_str());
    return;
  }
  m_initialized = true;
  m_stopping = false;
  // Each reader keeps the generation it was started with. Changing m_readerGeneration later tells
  // that reader to return.
  const std::uint64_t generation = ++m_readerGeneration;
  m_reader = std::thread([this, generation] { readerLoop(generation); });
  m_readerId = m_reader.get_id();
}

// Asks the engine to end, then waits for the reader to see the socket close and reap the child. If
// that takes over 3 s it kills the engine and gives the reader 2 s more. Finally it joins the
// reader and clears the session. Setting m_stopping first makes the reader and any engineLost
// backoff return instead of restarting.
void EngineClient::shutdown() {
  std::unique_lock lock(m_mutex);
  if (!m_initialized) return;  // never initialised, init failed, or already shut down
  m_initialized = false;
  m_stopping = true;
  const pid_t pid = m_pid;
  if (m_fd >= 0) sendLocked(Request::Shutdown, ++m_sequence, {});
  // Wakes threads blocked in request, makeCall or engineLost's backoff so they see the new state.
  m_changed.notify_all();
  if (std::this_thread::get_id() == m_readerId) {
    // Called from a callback: the reader is this thread and cannot watch
    // the socket close. End the engine here; the reader leaves when the
    // callback returns.
    lock.unlock();
    // Polls waitpid every 10 ms, up to 300 times (about 3 s), before SIGKILL. A pid of 0 or -1
    // means there is no child to wait for.
    bool ended = pid <= 0;
    for (int i = 0; i < 300 && !ended; ++i) {
      ended = ::waitpid(pid, nullptr, WNOHANG) == pid;
      if (!ended) std::this_thread::sleep_for(10ms);
    }
    if (!ended) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
    lock.lock();
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
    m_pid = -1;
    // The new generation makes this same thread return from readerLoop once the callback unwinds.
    // It is detached because a thread cannot join itself.
    ++m_readerGeneration;
    if (m_reader.joinable()) m_reader.detach();
    forgetSession();
    return;
  }
  // The engine un-registers and exits; the reader sees the socket close.
  if (!m_changed.wait_for(lock, 3s, [&] { return m_fd < 0; })) {
    logf("the engine process did not end within 3 s; killing it");
    if (pid > 0) ::kill(pid, SIGKILL);
    if (m_fd >= 0) ::shutdown(m_fd, SHUT_RDWR);
    m_changed.wait_for(lock, 2s, [&] { return m_fd < 0; });
  }
  // The thread is moved out and joined with the lock released, since the reader needs m_mutex to
  // finish.
  std::thread reader = std::move(m_reader);
  lock.unlock();
  if (reader.joinable()) reader.join();
  lock.lock();
  forgetSession();
}

// What a shut-down engine leaves behind: nothing. The caller holds the lock.
void EngineClient::forgetSession() {
  // m_codecCache, m_size, m_sprt and the id counters are kept and survive into the next init.
  m_readerId = {};
  m_accounts.clear();
  m_calls.clear();
  m_codecPriorities.clear();
  m_replies.clear();
  m_sipEncryption = m_rtpEncryption = false;
  m_stopping = false;
}

// Makes one recv per pass. The descriptor is copied under the lock and recv runs without it, so
// public calls can send meanwhile. A negative descriptor counts as a closed socket.
void EngineClient::readerLoop(std::uint64_t generation) {
  protocol::FrameReader frames;
  char buffer[16384];
  for (;;) {
    int fd;
    {
      std::lock_guard lock(m_mutex);                 // (also waits until init has finished)
      if (m_readerGeneration != generation) return;  // shut down from a callback
      fd = m_fd;
    }
    const ssize_t n = fd >= 0 ? ::recv(fd, buffer, sizeof buffer, 0) : 0;
    if (n < 0 && errno == EINTR) continue;
    std::string why;
    if (n > 0) {
      frames.append(buffer, static_cast<std::size_t>(n));
      std::string payload, error;
      for (;;) {
        const auto status = frames.next(&payload, &error);
        if (status == protocol::FrameReader::Status::NeedMore) break;
        if (status == protocol::FrameReader::Status::Broken) {
          logf("garbled stream from the engine process (%s)", error.c_str());
          why = "garbled stream";
          break;
        }
        if (auto message = protocol::decodePayload(payload, &error))
          dispatch(*message);
        else
          logf("dropped a malformed message from the engine process: %s", error.c_str());
        // Rechecked after each dispatch, because a callback inside it may have shut the engine
        // down and detached this thread.
        std::lock_guard lock(m_mutex);
        if (m_readerGeneration != generation) return;  // a callback shut the engine down
      }
      if (why.empty()) continue;
    } else {
      why = n == 0 ? "closed its socket" : std::string("socket error: ") + std::strerror(errno);
    }
    // A partial frame from the old connection is discarded so it is never joined to bytes from the
    // next engine.
    frames = protocol::FrameReader{};
    {
      std::lock_guard lock(m_mutex);
      // During shutdown the reader itself reaps the child and marks the connection closed, which
      // is the condition shutdown waits for.
      if (m_stopping) {
        if (m_pid > 0) {
          int status = 0;
          ::kill(m_pid, SIGKILL);  // it has closed its end: it is leaving anyway
          ::waitpid(m_pid, &status, 0);
        }
        if (m_fd >= 0) ::close(m_fd);
        m_fd = -1;
        m_pid = -1;
        m_changed.notify_all();
        return;
      }
    }
    // Returns once a new engine is connected and replayed, or without one when shutdown began
    // during the restart.
    engineLost(why);
    std::lock_guard lock(m_mutex);
    // No connection here means shutdown stopped the restart, so the reader ends.
    if (m_stopping || m_fd < 0) {
      m_changed.notify_all();
      return;
    }
  }
}

// Runs on the reader thread without the lock held. Kills and reaps the old child to read its exit
// status. A child that exited with kRecycleExitStatus is a planned handover, so it restarts at
// once and does not count as a death.
void EngineClient::engineLost(const std::string& why) {
  std::unique_lock lock(m_mutex);
  const pid_t pid = m_pid;
  int status = 0;
  if (pid > 0) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
  }
  if (m_fd >= 0) ::close(m_fd);
  m_fd = -1;
  m_pid = -1;
  const bool recycled = WIFEXITED(status) && WEXITSTATUS(status) == protocol::kRecycleExitStatus;
  if (recycled)
    logf("the engine process (pid %d) handed over to a fresh one", static_cast<int>(pid));
  else
    logf("the engine process (pid %d) %s (%s); restarting it", static_cast<int>(pid),
         describeExit(status).c_str(), why.c_str());
  // Every waiter still without a reply gets -1, so request returns that at once instead of waiting
  // out its timeout.
  for (auto& [sequence, reply] : m_replies)
    if (!reply) reply = -1;
  m_changed.notify_all();
  // Open calls are taken out and reported as disconnected with the lock released, so a callback
  // may call back into the client.
  const std::set<int> calls = std::move(m_calls);
  m_calls.clear();
  lock.unlock();
  if (CallStateCallback callback = callState.load())
    for (int call : calls) callback(call, KESTROVIA_CALL_DISCONNECTED);
  lock.lock();

  const auto now = std::chrono::steady_clock::now();
  // An engine that ran over a minute resets the count. For a death count of 0, 1, 2, … the delays
  // are 0, 1, 2, 4, 8, 16 and 32 s, then 60 s, since 1 << 6 = 64 is capped.
  if (now - m_startedAt > 60s) m_deaths = 0;
  auto delay = m_deaths == 0 || recycled
                   ? 0s
                   : std::chrono::seconds(std::min(60, 1 << std::min(m_deaths - 1, 6)));
  if (!recycled) ++m_deaths;
  for (;;) {
    if (delay > 0s) {
      logf("the engine process keeps ending; next start in %lld s",
           static_cast<long long>(delay.count()));
      // The wait ends early only when shutdown begins, and then no engine is started.
      if (m_changed.wait_for(lock, delay, [&] { return m_stopping; })) return;
    }
    if (m_stopping) return;
    std::string error;
    if (spawnLocked(&error)) break;
    logf("%s", error.c_str());
    // A failed spawn retries with the delay doubled, kept between 1 and 60 s.
    delay = std::min<std::chrono::seconds>(60s, std::max<std::chrono::seconds>(1s, delay * 2));
  }
  // The replay happens while the lock is still held, so no public call can reach the new engine
  // before its configuration is restored.
  replayLocked();
  m_changed.notify_all();
}

// Runs on the reader thread. Fields are checked for presence and kind through Message::integer and
// text before use. An unknown type or a missing or wrong-kind field falls through to the log at
// the end. Callbacks are loaded atomically and run without m_mutex.
void EngineClient::dispatch(const protocol::Message& message) {
  auto i = [&](std::size_t index) { return message.integer(index); };
  switch (static_cast<Event>(message.type)) {
    case Event::Hello:
      if (i(0).value_or(-1) != protocol::kProtocolVersion)
        logf("the engine process speaks protocol %d, not %d", i(0).value_or(-1),
             protocol::kProtocolVersion);
      return;
    case Event::Reply: {
      std::lock_guard lock(m_mutex);
      // A Reply whose sequence nobody awaits, because it timed out or was sent from the reader
      // thread, is ignored.
      auto it = m_replies.find(message.sequence);
      if (it != m_replies.end()) {
        it->second = i(0).value_or(-1);
        m_changed.notify_all();
      }
      return;
    }
    case Event::Codecs: {
      std::vector<std::string> codecs;
      for (std::size_t k = 0; k < message.fields.size(); ++k)
        if (auto text = message.text(k)) codecs.push_back(*text);
      std::lock_guard lock(m_mutex);
      // The cache is updated even with no waiter. A waiter gets only the count and reads the list
      // from m_codecCache.
      m_codecCache = codecs;
      auto it = m_replies.find(message.sequence);
      if (it != m_replies.end()) {
        it->second = static_cast<int>(codecs.size());
        m_changed.notify_all();
      }
      return;
    }
    case Event::RegState:
      if (i(0) && i(1)) {
        if (RegStateCallback callback = regState.load()) callback(*i(0), *i(1));
        return;
      }
      break;
    case Event::CallState:
      // Only call states 1 to 6 are accepted. m_calls tracks them so engineLost can report each
      // open call as disconnected.
      if (i(0) && i(1) && *i(1) >= 1 && *i(1) <= 6) {
        {
          std::lock_guard lock(m_mutex);
          if (*i(1) == KESTROVIA_CALL_DISCONNECTED)
            m_calls.erase(*i(0));
          else
            m_calls.insert(*i(0));
        }
        if (CallStateCallback callback = callState.load()) callback(*i(0), *i(1));
        return;
      }
      break;
    case Event::CallIncoming:
      if (i(0) && message.text(1)) {
        if (CallIncomingCallback callback = callIncoming.load())
          callback(*i(0), message.text(1)->c_str());
        return;
      }
      break;
    case Event::DtmfDigit:
      if (i(0) && i(1)) {
        if (DtmfDigitCallback callback = dtmfDigit.load()) callback(*i(0), *i(1));
        return;
      }
      break;
    case Event::HoldConfirm:
      if (i(0)) {
        if (CallHoldConfirmCallback callback = holdConfirm.load()) callback(*i(0));
        return;
      }
      break;
    case Event::CallEndReason:
      if (i(0) && i(1) && message.text(2)) {
        if (CallEndReasonCallback callback = callEndReason.load())
          callback(*i(0), *i(1), message.text(2)->c_str());
        return;
      }
      break;
    case Event::TransferState:
      if (i(0) && i(1)) {
        if (CallTransferStateCallback callback = transferState.load()) callback(*i(0), *i(1));
        return;
      }
      break;
    case Event::RegReason:
      if (i(0) && i(1) && message.text(2)) {
        if (RegistrationReasonCallback callback = registrationReason.load())
          callback(*i(0), *i(1), message.text(2)->c_str());
        return;
      }
      break;
  }
  logf("dropped an unknown or incomplete event %d from the engine process", message.type);
}

// The account is recorded before the request, so a restart during registration replays it. It is
// dropped again when the answer is non-zero, including the -1 a lost engine produces. Ids count up
// from 1 and are not reused within the process.
int EngineClient::registerAccount(AccountSettings settings) {
  int id;
  {
    std::lock_guard lock(m_mutex);
    if (!running("dll_registerAccount")) return -1;
    id = m_nextAccountId++;
    m_accounts[id] = settings;
  }
  const AccountSettings& a = settings;
  const auto result = request(Request::Register,
                              {id, a.identity, a.registrar, a.realm, a.user, a.password, a.proxy,
                               a.one, a.rereg, a.rtrp, a.keep},
                              3000ms);
  // A timeout keeps the account and still returns its id.
  if (result && *result != 0) {
    logf("dll_registerAccount: the engine refused the account \"%s\" (bad URI?)",
         a.identity.c_str());
    std::lock_guard lock(m_mutex);
    m_accounts.erase(id);
    return -1;
  }
  return id;
}

// The switches are recorded even before init, so the next engine start sends them through
// replayLocked. A nullopt leaves that switch as it was.
void EngineClient::setEncryption(std::optional<bool> sip, std::optional<bool> rtp) {
  std::lock_guard lock(m_mutex);
  if (sip) m_sipEncryption = *sip;
  if (rtp) m_rtpEncryption = *rtp;
  if (!running("the encryption configuration")) return;
  sendLocked(Request::Encryption, ++m_sequence, {m_sipEncryption ? 1 : 0, m_rtpEncryption ? 1 : 0});
}

int EngineClient::makeCall(int accountId, const std::string& uri) {
  int id;
  {
    std::unique_lock lock(m_mutex);
    // While the engine restarts (a few tens of ms), wait for it rather than fail.
    if (m_initialized && m_fd < 0 && std::this_thread::get_id() != m_readerId)
      m_changed.wait_for(lock, 3s, [&] { return m_fd >= 0 || !m_initialized; });
    if (!running("dll_makeCall")) return -1;
    id = m_nextCallId;
    // Ids cycle 1, 2, …, 99999 and back to 1, since 99999 % 99999 + 1 = 1.
    m_nextCallId = m_nextCallId % (kCallIdsPerGeneration - 1) + 1;
    // Inserted before the request, so a restart while waiting reports this call as disconnected.
    m_calls.insert(id);
  }
  const auto result = request(Request::MakeCall, {id, accountId, uri}, 3000ms);
  if (result && *result == 0) return id;
  std::lock_guard lock(m_mutex);
  m_calls.erase(id);
  if (!result) {
    // With no answer the engine may still have created the call, so it is told to release that id.
    sendLocked(Request::Release, ++m_sequence, {id});
  } else {
    logf("dll_makeCall: the engine refused the call to \"%s\" (unknown account or bad URI)",
         uri.c_str());
  }
  return -1;
}

// Prepends the call id to the extra fields and sends without waiting for a reply.
void EngineClient::callRequest(const char* what, Request request, int callId,
                               std::vector<Field> extra) {
  std::lock_guard lock(m_mutex);
  if (!running(what)) return;
  std::vector<Field> fields{callId};
  for (auto& field : extra) fields.push_back(std::move(field));
  sendLocked(request, ++m_sequence, std::move(fields));
}

void EngineClient::recordStop() {
  std::lock_guard lock(m_mutex);
  if (!running("dll_callRecording_stop")) return;
  sendLocked(Request::RecordStop, ++m_sequence, {});
}

// Updates every entry with this codec name, or appends one, keeping first-set order for replay.
// The value is recorded even when no engine runs.
void EngineClient::setCodecPriority(const std::string& codec, int priority) {
  std::lock_guard lock(m_mutex);
  bool found = false;
  for (auto& entry : m_codecPriorities)
    if (entry.first == codec) {
      entry.second = priority;
      found = true;
    }
  if (!found) m_codecPriorities.emplace_back(codec, priority);
  if (!running("dll_setCodecPriority")) return;
  sendLocked(Request::CodecPriority, ++m_sequence, {codec, priority});
}

// Asks the engine for its list and then returns the cache. Before init, during a restart or after
// a timeout it returns whatever list was cached last, which may be empty.
std::vector<std::string> EngineClient::codecs() {
  {
    std::lock_guard lock(m_mutex);
    if (!running("dll_getNumOfCodecs/dll_getCodec")) return m_codecCache;
  }
  request(Request::Codecs, {}, 2000ms);
  std::lock_guard lock(m_mutex);
  return m_codecCache;
}

}  // namespace kestrovia
