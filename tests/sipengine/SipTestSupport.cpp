/*
 * Support code for the SIP tests: child processes, free loopback ports, temporary homes and helper
 * classes. TestCa makes a certificate authority and server certificates with openssl. Kamailio
 * builds a subscriber database and a config from a template, then runs the server until it answers
 * an OPTIONS request. Engine loads the library with dlopen, resolves its exports and installs
 * plain callbacks that add text lines to one shared Events log. Peer and SecureBaresip run outside
 * clients, and a reader thread turns each client's output into lines in that client's own Events.
 * Tests then wait on those logs for an expected line.
 */
#include "SipTestSupport.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "support/WavFiles.h"

extern char** environ;

namespace siptest {

namespace {

// Prints the message and then throws. A failing constructor or fixture set-up therefore stops
// instead of carrying on with half a setup.
[[noreturn]] void fail(const std::string& what) {
  std::fprintf(stderr, "siptest: %s\n", what.c_str());
  throw std::runtime_error(what);
}

// Each descriptor of 0 or more is copied onto stdin, stdout or stderr; a negative one leaves that
// stream inherited. With newGroup, the child leads a process group of its own, so stop() can
// signal it and every process under it through -pid. posix_spawnp searches PATH for args[0].
pid_t spawn(const std::vector<std::string>& args, int stdinFd, int stdoutFd, int stderrFd,
            bool newGroup) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (stdinFd >= 0) posix_spawn_file_actions_adddup2(&actions, stdinFd, 0);
  if (stdoutFd >= 0) posix_spawn_file_actions_adddup2(&actions, stdoutFd, 1);
  if (stderrFd >= 0) posix_spawn_file_actions_adddup2(&actions, stderrFd, 2);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  if (newGroup) {
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attr, 0);
  }
  std::vector<char*> argv;
  // execve wants char* for argv. The strings stay alive in args until posix_spawnp returns.
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = -1;
  const int rc = ::posix_spawnp(&pid, argv[0], &actions, &attr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  if (rc != 0) fail("cannot start " + args[0] + ": " + std::strerror(rc));
  return pid;
}

// A child asked to end gets three seconds before it is killed.
void reapWithin3Seconds(pid_t pid) {
  // Checks 300 times, 10 ms apart, which comes to about 3 s, before the SIGKILL and a blocking
  // wait.
  for (int i = 0; i < 300; ++i) {
    if (::waitpid(pid, nullptr, WNOHANG) == pid) return;
    std::this_thread::sleep_for(10ms);
  }
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
}

int run(const std::vector<std::string>& args) {
  const pid_t pid = spawn(args, -1, -1, -1, false);
  int status = 0;
  ::waitpid(pid, &status, 0);
  // Returns the exit code, or -1 when the child ended on a signal.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A port of 127.0.0.1 that nothing of `type` is bound to (0: ask the kernel for one).
int freePort(int type, int port = 0) {
  // Binding to port 0 lets the kernel choose a port, and getsockname reads the choice back. A
  // given port that is already taken fails to bind, and the result is then -1.
  const int s = ::socket(AF_INET, type, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(static_cast<std::uint16_t>(port));
  const bool bound = ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  socklen_t length = sizeof a;
  ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &length);
  ::close(s);
  return bound ? ntohs(a.sin_port) : -1;
}

}  // namespace

int freeUdpPort() {
  for (;;) {
    const int port = freePort(SOCK_DGRAM);
    // Retries until the port is neither 5060 nor below 1025.
    if (port != 5060 && port > 1024) return port;
  }
}

// Free for UDP and TCP both.
static int freeUdpAndTcpPort() {
  for (;;) {
    const int port = freeUdpPort();
    // A UDP port is kept only if binding TCP to the same number also succeeds; otherwise another
    // UDP port is tried.
    if (freePort(SOCK_STREAM, port) == port) return port;
  }
}

std::string makeTempDir(const char* prefix) {
  std::string pattern = std::string("/tmp/") + prefix + "-XXXXXX";
  // mkdtemp fills in the XXXXXX in place, which is why pattern.data() must be writable.
  if (!::mkdtemp(pattern.data())) fail("mkdtemp failed");
  return pattern;
}

std::string useTempHome(const char* prefix) {
  const std::string home = makeTempDir(prefix);
  ::setenv("HOME", home.c_str(), 1);
  ::setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
  return home;
}

// ---------------------------------------------------------------- TestCa

// openssl, its chatter on standard error dropped.
void openssl(std::vector<std::string> args, const std::string& what) {
  // The program name goes in front of the arguments and stderr goes to /dev/null. A failing run,
  // or one that does not exit normally, ends in fail().
  args.insert(args.begin(), "openssl");
  const int quiet = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  const pid_t pid = spawn(args, -1, -1, quiet, false);
  ::close(quiet);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) fail("openssl could not make " + what);
}

TestCa::TestCa(const std::string& dir, const std::string& name)
    : m_dir(dir), m_file(dir + "/ca.pem"), m_key(dir + "/ca.key") {
  // Makes a self-signed EC P-256 certificate valid for 30 days, marked as a CA that may sign
  // certificates. It writes ca.pem and ca.key into dir.
  openssl({"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
           "-days", "30", "-subj", "/CN=" + name, "-addext", "basicConstraints=critical,CA:TRUE",
           "-addext", "keyUsage=critical,keyCertSign,cRLSign", "-keyout", m_key, "-out", m_file},
          "the CA " + name);
}

ServerCertificate TestCa::issue(const std::string& host) const {
  const std::string base = m_dir + "/" + host;
  in_addr address{};
  const bool ip = ::inet_pton(AF_INET, host.c_str(), &address) == 1;
  std::ofstream(base + ".ext") << "basicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n"
                               << "subjectAltName=DNS:" << host << (ip ? ",IP:" + host : "")
                               << "\n";
  openssl({"req", "-new", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
           "-subj", "/CN=" + host, "-keyout", base + ".key", "-out", base + ".csr"},
          "a key for " + host);
  // The CSR is signed with the CA key. Every file is named after host inside the CA folder, so
  // issuing the same host twice overwrites the first certificate.
  openssl({"x509", "-req", "-in", base + ".csr", "-CA", m_file, "-CAkey", m_key, "-CAcreateserial",
           "-days", "30", "-extfile", base + ".ext", "-out", base + ".pem"},
          "a certificate for " + host);
  return {base + ".pem", base + ".key"};
}

// ---------------------------------------------------------------- Kamailio

void Kamailio::useCertificate(const ServerCertificate& tls) {
  m_tls = tls;
  restart();
}

Kamailio::Kamailio() : Kamailio(ServerCertificate{}) {}

// The database is built once, in the constructor. It holds Kamailio's standard and auth schemas
// plus the five users, each with password "<user>-pw" in domain 127.0.0.1. Then the server is
// started.
Kamailio::Kamailio(const ServerCertificate& tls) : m_tls(tls) {
  m_dir = makeTempDir("kestrovia-kamailio");
  const std::string db = m_dir + "/subscribers.db";
  const std::string sql = m_dir + "/setup.sql";
  {
    std::ofstream out(sql);
    for (const char* file : {"/usr/share/kamailio/db_sqlite/standard-create.sql",
                             "/usr/share/kamailio/db_sqlite/auth_db-create.sql"}) {
      std::ifstream in(file);
      out << in.rdbuf() << "\n";
    }
    for (const char* user : {"alice", "bob", "carol", "dave", "erin"})
      out << "INSERT INTO subscriber (username, domain, password) VALUES ('" << user
          << "', '127.0.0.1', '" << user << "-pw');\n";
  }
  // Runs through sh -c so the SQL file can be redirected into sqlite3.
  if (run({"sh", "-c", "sqlite3 '" + db + "' < '" + sql + "'"}) != 0) fail("sqlite3 failed");
  start();
}

std::string Kamailio::writeConfig() {
  std::ifstream in(KESTROVIA_KAMAILIO_CFG_IN);
  std::stringstream text;
  text << in.rdbuf();
  std::string cfg = text.str();
  auto replace = [&cfg](const std::string& from, const std::string& to) {
    // The search starts again after each replacement, so a replacement that contains the token is
    // not scanned again.
    for (auto at = cfg.find(from); at != std::string::npos; at = cfg.find(from, at + to.size()))
      cfg.replace(at, from.size(), to);
  };
  replace("@PORT@", std::to_string(m_port));
  replace("@DB@", m_dir + "/subscribers.db");
  replace("@TLS_CFG@", m_dir + "/tls.cfg");
  // TLS is switched on only when a certificate is set; only then is tls.cfg written with the
  // certificate and key paths.
  if (!m_tls.certificate.empty()) {
    cfg = "#!define WITH_TLS\n" + cfg;
    std::ofstream(m_dir + "/tls.cfg")
        << "[server:default]\nmethod = TLSv1.2+\nverify_certificate = no\n"
        << "require_certificate = no\ncertificate = " << m_tls.certificate
        << "\nprivate_key = " << m_tls.privateKey << "\n";
  }
  const std::string cfgPath = m_dir + "/kamailio.cfg";
  std::ofstream(cfgPath) << cfg;
  return cfgPath;
}

void Kamailio::start() {
  // up() after down() keeps the port: the clients' packets meanwhile are lost.
  if (m_port == 0) m_port = m_tls.certificate.empty() ? freeUdpPort() : freeUdpAndTcpPort();
  const std::string cfgPath = writeConfig();
  // Opened for appending, so the log keeps the output of every start.
  const int log =
      ::open((m_dir + "/kamailio.log").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  // setpriv: Kamailio dies with this process even when it is killed.
  m_pid = spawn({"setpriv", "--pdeathsig", "KILL", "--", "kamailio", "-f", cfgPath, "-DD", "-E",
                 "-m", "64", "-M", "8", "-Y", m_dir, "-P", m_dir + "/kamailio.pid"},
                -1, log, log, true);
  ::close(log);
  // udpExchange replaces @LPORT@ with its own socket's port, so the Via points back to where the
  // answer is awaited.
  const std::string options =
      "OPTIONS sip:" + host() +
      " SIP/2.0\r\nVia: SIP/2.0/UDP 127.0.0.1:@LPORT@;rport;branch=z9hG4bKready\r\n"
      "From: <sip:probe@127.0.0.1>;tag=1\r\nTo: <sip:" +
      host() +
      ">\r\nCall-ID: ready@test\r\nCSeq: 1 OPTIONS\r\nMax-Forwards: 70\r\n"
      "Content-Length: 0\r\n\r\n";
  // Up to 100 probes, each waiting 50 ms, so readiness is awaited for about 5 s at most. A probe
  // counts only if the reply starts with a 200 status line.
  for (int i = 0; i < 100; ++i) {
    if (udpExchange(m_port, options, 50ms).rfind("SIP/2.0 200", 0) == 0) return;
  }
  fail("Kamailio did not answer on port " + std::to_string(m_port) + "; see " + m_dir +
       "/kamailio.log");
}

void Kamailio::stop() {
  // Does nothing once stopped, so stop() after down() and the destructor's stop() are harmless.
  if (m_pid <= 0) return;
  ::kill(-m_pid, SIGKILL);  // the whole group: the main process and its children
  ::waitpid(m_pid, nullptr, 0);
  m_pid = -1;
}

// SIGSTOP reaches the whole group. The port stays bound but nothing answers, which is how an
// outage looks to the engine.
void Kamailio::pause() { ::kill(-m_pid, SIGSTOP); }

void Kamailio::resume() { ::kill(-m_pid, SIGCONT); }

void Kamailio::down() { stop(); }

void Kamailio::up() { start(); }

void Kamailio::restart() {
  stop();
  // Zeroing the port makes start() choose a new one. useCertificate depends on this, since TLS
  // needs the port free for TCP too.
  m_port = 0;
  start();
}

Kamailio::~Kamailio() {
  stop();
  // Stops first, so the folder is removed only after Kamailio has stopped.
  run({"rm", "-rf", m_dir});
}

// ---------------------------------------------------------------- Events

void Events::add(std::string line) {
  std::lock_guard lock(m_mutex);
  m_lines.push_back(std::move(line));
  // Notifies while holding the lock, which wakes every waitFor.
  m_changed.notify_all();
}

// Returns the index of the first matching line at or after from (a negative from counts as 0), or
// -1 on time-out. checked persists across wake-ups, so each line is tested once.
int Events::waitFor(const std::function<bool(const std::string&)>& match,
                    std::chrono::milliseconds timeout, int from) {
  std::unique_lock lock(m_mutex);
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  std::size_t checked = static_cast<std::size_t>(std::max(from, 0));
  for (;;) {
    for (; checked < m_lines.size(); ++checked)
      if (match(m_lines[checked])) return static_cast<int>(checked);
    // The wait ends on a notify, a spurious wake or the deadline. Only the deadline ends the loop,
    // and only after a last scan of lines that came in meanwhile.
    if (m_changed.wait_until(lock, deadline) == std::cv_status::timeout) {
      for (; checked < m_lines.size(); ++checked)
        if (match(m_lines[checked])) return static_cast<int>(checked);
      return -1;
    }
  }
}

std::vector<std::string> Events::lines() {
  std::lock_guard lock(m_mutex);
  // Returns a copy made under the lock, so callers can read it while callbacks keep adding lines.
  return m_lines;
}

int Events::size() {
  std::lock_guard lock(m_mutex);
  return static_cast<int>(m_lines.size());
}

void Events::clear() {
  std::lock_guard lock(m_mutex);
  m_lines.clear();
}

std::vector<std::string> split(const std::string& line) {
  std::vector<std::string> fields;
  std::istringstream in(line);
  // Splits on whitespace, so runs of spaces never make empty fields.
  for (std::string field; in >> field;) fields.push_back(field);
  return fields;
}

// ---------------------------------------------------------------- Engine

namespace {
// A single log for every engine callback. The callbacks are plain function pointers and cannot
// capture state, so they reach it as a global.
Events g_events;
int onReg(int account, int status) {
  // Writes "reg <account> <status>", the form that every registration test waits for. The hook
  // runs after the line is logged.
  g_events.add("reg " + std::to_string(account) + " " + std::to_string(status));
  if (Engine::get().regHook) Engine::get().regHook(account, status);
  return 1;
}
int onState(int call, int state) {
  g_events.add("state " + std::to_string(call) + " " + std::to_string(state));
  return 1;
}
int onIncoming(int call, const char* uri) {
  g_events.add("incoming " + std::to_string(call) + " " + (uri ? uri : "(null)"));
  // Answers with 200 from inside the callback when autoAnswer is set.
  if (Engine::get().autoAnswer) Engine::get().dll_answerCall(call, 200);
  return 1;
}
int onDtmf(int call, int digit) {
  g_events.add("dtmf " + std::to_string(call) + " " + std::to_string(digit));
  return 1;
}
int onHold(int value) {
  g_events.add("hold " + std::to_string(value));
  return 1;
}
int onEndReason(int call, int status, const char* phrase) {
  g_events.add("reason " + std::to_string(call) + " " + std::to_string(status) + " " +
               (phrase ? phrase : "(null)"));
  return 1;
}
int onTransfer(int call, int transferState) {
  g_events.add("transfer " + std::to_string(call) + " " + std::to_string(transferState));
  return 1;
}
int onRegReason(int account, int status, const char* why) {
  g_events.add("why " + std::to_string(account) + " " + std::to_string(status) + " " +
               (why ? why : "(null)"));
  return 1;
}
}  // namespace

// The environment variables are set with overwrite 0, so values already in the environment win.
// KESTROVIA_LIBRARY_PATH, when set, picks the library.
Engine::Engine() {
  // The engine next to the library is found by dladdr; tests name it anyway.
  ::setenv("KESTROVIA_ENGINE_PATH", KESTROVIA_ENGINE_FILE, 0);
  ::setenv("KESTROVIA_ENGINE_FILE_AUDIO", "1", 0);
  const char* path = std::getenv("KESTROVIA_LIBRARY_PATH");
  handle = ::dlopen(path ? path : KESTROVIA_LIBRARY_FILE, RTLD_NOW | RTLD_LOCAL);
  if (!handle) fail(std::string("dlopen: ") + ::dlerror());
// Expands once per entry of EngineExports.def. Each entry fills the member of the same name from
// dlsym, or fails when the library lacks it.
#define KESTROVIA_ENGINE_EXPORT(ReturnType, name, parameters) \
  name = reinterpret_cast<name##_fn>(::dlsym(handle, #name)); \
  if (!name) fail("Kestrovia.so does not export " #name);
#include "kestrovia/EngineExports.def"
#undef KESTROVIA_ENGINE_EXPORT
  // The callbacks are installed once, when the singleton is built.
  onRegStateCallback(&onReg);
  onCallStateCallback(&onState);
  onCallIncoming(&onIncoming);
  onDtmfDigitCallback(&onDtmf);
  onCallHoldConfirmCallback(&onHold);
  onCallEndReasonCallback(&onEndReason);
  onCallTransferStateCallback(&onTransfer);
  onRegistrationReasonCallback(&onRegReason);
}

Engine& Engine::get() {
  // Created on first use and never destroyed, so the library stays loaded until the process exits.
  static Engine* engine = new Engine;
  return *engine;
}

Events& Engine::events() { return g_events; }

int Engine::signIn(const Kamailio& server, const std::string& user, int sprt,
                   const std::string& password) {
  dll_init(20, sprt);
  dll_setSIPEncryptionConfiguration2(0, "");
  dll_setRTPEncryptionConfiguration(0, 0, 0, 0, 0, 0, 0);
  const std::string uri = server.uri(user);
  // An empty password means the default "<user>-pw"; the wrong-password test passes one
  // explicitly.
  const std::string pw = password.empty() ? user + "-pw" : password;
  return dll_registerAccount(uri.c_str(), uri.c_str(), "*", user.c_str(), pw.c_str(), nullptr, 1,
                             600, 3, 0);
}

// Same as signIn, but with SIP and RTP encryption both on with "key", and the server named as the
// outbound proxy.
int Engine::signInSecure(const Kamailio& server, const std::string& user) {
  dll_init(20, 0);
  // The start-up's sequence for provisioning with vpn on and newkey off.
  dll_setRTPEncryptionConfiguration(0, 0, 0, 0, 0, 0, 0);
  dll_setSIPEncryptionConfiguration2(1, "key");
  dll_setRTPEncryptionConfiguration2(1, "key");
  const std::string uri = server.uri(user);
  const std::string proxy = "sip:" + server.host();
  const std::string pw = user + "-pw";
  return dll_registerAccount(uri.c_str(), uri.c_str(), "*", user.c_str(), pw.c_str(), proxy.c_str(),
                             1, 600, 3, 0);
}

// ---------------------------------------------------------------- Peer

Peer::Peer(const Kamailio& server, const std::string& user, std::vector<std::string> extra) {
  // A peer may be killed on purpose: writing to its pipe must not kill us.
  ::signal(SIGPIPE, SIG_IGN);
  int in[2], out[2];
  // Uses two pipes: in feeds the peer's stdin, and out carries its stdout. O_CLOEXEC keeps the
  // ends out of other children, while spawn's dup2 gives the peer clean copies on 0 and 1.
  if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) fail("pipe failed");
  m_dir = makeTempDir("kestrovia-peer");
  std::vector<std::string> args{KESTROVIA_TESTPEER_FILE,
                                "--registrar",
                                server.host(),
                                "--user",
                                user,
                                "--password",
                                user + "-pw",
                                "--data",
                                m_dir};
  for (auto& e : extra) args.push_back(e);
  // The peer's stderr is inherited, so it shows in the test output.
  m_pid = spawn(args, in[0], out[1], -1, false);
  ::close(in[0]);
  ::close(out[1]);
  m_in = in[1];
  m_out = out[0];
  // Splits the output into '\n'-terminated lines and keeps any partial line for the next read. The
  // thread ends when read returns 0 or an error, such as when the peer exits and the pipe closes.
  m_reader = std::thread([this] {
    std::string buffer;
    char chunk[4096];
    for (;;) {
      const ssize_t n = ::read(m_out, chunk, sizeof chunk);
      if (n <= 0) return;
      buffer.append(chunk, static_cast<std::size_t>(n));
      for (auto nl = buffer.find('\n'); nl != std::string::npos; nl = buffer.find('\n')) {
        m_events.add(buffer.substr(0, nl));
        buffer.erase(0, nl + 1);
      }
    }
  });
}

bool Peer::registered(std::chrono::milliseconds timeout) {
  return m_events.waitFor(
             [](const std::string& l) {
               // Any line starting "reg " and containing " 200" counts as registered.
               return l.rfind("reg ", 0) == 0 && l.find(" 200") != std::string::npos;
             },
             timeout) >= 0;
}

void Peer::command(const std::string& line) {
  const std::string text = line + "\n";
  // Because SIGPIPE is ignored, a dead peer makes this write fail, and the failure is only logged.
  if (::write(m_in, text.data(), text.size()) < 0)
    std::fprintf(stderr, "siptest: peer write failed\n");
}

// The order matters: quit and closing stdin end the peer, and the reap waits at most 3 s. Only
// then can join return, since the reader stops at end of file.
Peer::~Peer() {
  command("quit");
  ::close(m_in);
  reapWithin3Seconds(m_pid);
  if (m_reader.joinable()) m_reader.join();
  ::close(m_out);
  run({"rm", "-rf", m_dir});
}

// ---------------------------------------------------------------- SecureBaresip

SecureBaresip::SecureBaresip(const Kamailio& server, const std::string& user, const TestCa& ca) {
  m_dir = makeTempDir("kestrovia-baresip");
  // Kamailio reaches it over a TLS connection of its own: baresip serves a
  // certificate (with its key, in one file).
  const ServerCertificate own = ca.issue("127.0.0.1");
  {
    // baresip wants the certificate and its key in one file, so the two are concatenated.
    std::ofstream both(m_dir + "/certificate.pem");
    both << std::ifstream(own.certificate).rdbuf() << std::ifstream(own.privateKey).rdbuf();
  }
  // It hangs up when the file ends.
  wavfiles::writeMono(m_dir + "/tone.wav", wavfiles::sine(1000, 60));
  // Because baresip also uses sipPort + 1, the console port is drawn again until it differs from
  // both.
  const int sipPort = freeUdpPort();
  // baresip also listens (TCP, TLS) on the SIP port and the one above it.
  do m_consPort = freeUdpPort();
  while (m_consPort == sipPort || m_consPort == sipPort + 1);
  std::ofstream(m_dir + "/config")
      << "sip_listen 127.0.0.1:" << sipPort << "\nsip_cafile " << ca.file() << "\nsip_certificate "
      << m_dir << "/certificate.pem\nnet_interface 127.0.0.1\n"
      << "audio_source aufile," << m_dir << "/tone.wav\naudio_player aubridge,nil\n"
      << "audio_alert aubridge,nil\nmodule_path /usr/lib/baresip/modules\n"
      << "module g711.so\nmodule aufile.so\nmodule aubridge.so\nmodule srtp.so\n"
      << "module cons.so\nmodule account.so\nmodule menu.so\ncons_listen 127.0.0.1:" << m_consPort
      << "\n";
  // The account registers over TLS through the server as outbound proxy, answers calls
  // automatically and requires SRTP.
  std::ofstream(m_dir + "/accounts")
      << "<sip:" << user << "@127.0.0.1;transport=tls>;auth_pass=" << user
      << "-pw;answermode=auto;mediaenc=srtp-mand;outbound=\"sip:" << server.host()
      << ";transport=tls\"\n";
  int out[2];
  if (::pipe2(out, O_CLOEXEC) != 0) fail("pipe failed");
  // stdout and stderr share one pipe, so errors appear as events too.
  m_pid = spawn({"baresip", "-f", m_dir, "-4"}, -1, out[1], out[1], false);
  ::close(out[1]);
  m_out = out[0];
  m_reader = std::thread([this] {
    std::string buffer;
    char chunk[4096];
    // Splits on '\r' or '\n' and drops empty pieces, so a "\r\n" pair gives one line and no empty
    // event.
    for (ssize_t n; (n = ::read(m_out, chunk, sizeof chunk)) > 0;) {
      buffer.append(chunk, static_cast<std::size_t>(n));
      for (auto end = buffer.find_first_of("\r\n"); end != std::string::npos;
           end = buffer.find_first_of("\r\n")) {
        if (end > 0) m_events.add(buffer.substr(0, end));
        buffer.erase(0, end + 1);
      }
    }
  });
}

// Commands go to baresip's console port over UDP, with a wait of 0, so any reply is not awaited.
void SecureBaresip::command(const std::string& line) { udpExchange(m_consPort, line + "\n", 0ms); }

// Sends SIGTERM, then the same reap as Peer; joining is safe once the child is gone.
SecureBaresip::~SecureBaresip() {
  ::kill(m_pid, SIGTERM);
  reapWithin3Seconds(m_pid);
  if (m_reader.joinable()) m_reader.join();
  ::close(m_out);
  run({"rm", "-rf", m_dir});
}

// ---------------------------------------------------------------- helpers

pid_t enginePid(pid_t parentPid) {
  // With no parent given, this process is the parent. The pid of the last match is kept, or -1
  // when none is found.
  if (parentPid <= 0) parentPid = ::getpid();
  DIR* dir = ::opendir("/proc");
  pid_t found = -1;
  while (dirent* entry = ::readdir(dir)) {
    const pid_t pid = std::atoi(entry->d_name);
    if (pid <= 0) continue;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), {});
    // The name runs from the first '(' to the last ')', since the name itself may hold
    // parentheses. State and parent pid follow ") ".
    const auto open = text.find('('), close = text.rfind(')');
    if (open == std::string::npos || close == std::string::npos) continue;
    const std::string comm = text.substr(open + 1, close - open - 1);
    std::istringstream rest(text.substr(close + 2));
    char state;
    pid_t parent = 0;
    rest >> state >> parent;
    // The kernel keeps 15 characters of a process name, so the engine shows up as
    // "kestrovia-engin".
    if (comm == "kestrovia-engin" && parent == parentPid) found = pid;
  }
  ::closedir(dir);
  return found;
}

bool processRunning(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), {});
  const auto close = text.rfind(')');
  // An unreadable stat file, or a process in state 'Z' (a zombie), counts as not running.
  return close != std::string::npos && close + 2 < text.size() && text[close + 2] != 'Z';
}

// Binds to a kernel-chosen loopback port and puts that port in place of each @LPORT@. It sends one
// datagram and waits up to wait for one reply of at most 8192 bytes. It returns an empty string
// when nothing arrives; a wait of 0 polls once without blocking.
std::string udpExchange(int port, const std::string& datagram, std::chrono::milliseconds wait) {
  const int s = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  sockaddr_in local{};
  local.sin_family = AF_INET;
  local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(s, reinterpret_cast<sockaddr*>(&local), sizeof local);
  socklen_t length = sizeof local;
  ::getsockname(s, reinterpret_cast<sockaddr*>(&local), &length);
  std::string text = datagram;
  const std::string localPort = std::to_string(ntohs(local.sin_port));
  for (auto at = text.find("@LPORT@"); at != std::string::npos; at = text.find("@LPORT@"))
    text.replace(at, 7, localPort);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(static_cast<std::uint16_t>(port));
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::sendto(s, text.data(), text.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
  std::string answer;
  pollfd p{s, POLLIN, 0};
  if (::poll(&p, 1, static_cast<int>(wait.count())) == 1) {
    char buffer[8192];
    const ssize_t n = ::recv(s, buffer, sizeof buffer, 0);
    if (n > 0) answer.assign(buffer, static_cast<std::size_t>(n));
  }
  ::close(s);
  return answer;
}

}  // namespace siptest
