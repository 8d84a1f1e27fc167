#pragma once

// Shared by the engine tests: a Kamailio on a free 127.0.0.1 port with test
// accounts, a handle on Kestrovia.so loaded with dlopen as the program loads
// it, recorded callbacks, child peers (kestrovia-testpeer) and raw UDP.

#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "kestrovia/engine_api.h"

namespace siptest {

using namespace std::chrono_literals;

int freeUdpPort();
std::string makeTempDir(const char* prefix);
// A fresh folder that HOME points at, with XDG_DATA_HOME under it, so the
// engine keeps its files there; returns it.
std::string useTempHome(const char* prefix);

// A certificate and its private key, PEM files.
struct ServerCertificate {
  std::string certificate, privateKey;
};

// A certificate authority made with openssl in `dir` (ca.pem), which issues
// server certificates.
class TestCa {
 public:
  TestCa(const std::string& dir, const std::string& name);
  const std::string& file() const { return m_file; }
  // For `host` (its CN and subjectAltName, as a name and, for an IPv4
  // address, as an address).
  ServerCertificate issue(const std::string& host) const;

 private:
  std::string m_dir, m_file, m_key;
};

// Accounts: alice, bob, carol, dave, erin; each password is the user name + "-pw".
// With a certificate it also listens for TLS on the same port number (TCP),
// and takes REGISTER only over TLS.
class Kamailio {
 public:
  Kamailio();
  explicit Kamailio(const ServerCertificate& tls);
  ~Kamailio();
  int port() const { return m_port; }
  std::string host() const { return "127.0.0.1:" + std::to_string(m_port); }
  std::string uri(const std::string& user) const { return "sip:" + user + "@" + host(); }
  void restart();
  // Restarts with another TLS certificate (a TLS server only).
  void useCertificate(const ServerCertificate& tls);
  // SIGSTOP and SIGCONT: a server that stops answering and comes back, its
  // socket keeping what arrived meanwhile.
  void pause();
  void resume();
  // Killed, then started again on the same port (locations are lost):
  // meanwhile every packet to it is lost.
  void down();
  void up();

 private:
  void start();
  void stop();
  std::string writeConfig();
  int m_port = 0;
  pid_t m_pid = -1;
  std::string m_dir;
  ServerCertificate m_tls;  // empty: UDP only
};

// The events the library reported, in order, as text lines:
// "reg <account> <status>", "state <call> <state>", "incoming <call> <uri>",
// "dtmf <call> <digit>", "hold <value>", "reason <call> <status> <phrase>",
// "transfer <call> <transfer state>".
class Events {
 public:
  void add(std::string line);
  // Waits for a line for which `match` holds, starting after `from`; returns its index or -1.
  int waitFor(const std::function<bool(const std::string&)>& match,
              std::chrono::milliseconds timeout, int from = 0);
  int waitFor(const std::string& exact, std::chrono::milliseconds timeout, int from = 0) {
    return waitFor([&](const std::string& l) { return l == exact; }, timeout, from);
  }
  std::vector<std::string> lines();
  int size();
  void clear();

 private:
  std::mutex m_mutex;
  std::condition_variable m_changed;
  std::vector<std::string> m_lines;
};

// Kestrovia.so in this process, with its callbacks feeding `events()`.
struct Engine {
  static Engine& get();
  Events& events();
  void* handle = nullptr;
  bool autoAnswer = false;
  std::function<void(int account, int status)> regHook;  // runs inside the registration callback
#define KESTROVIA_ENGINE_EXPORT(ReturnType, name, parameters) name##_fn name = nullptr;
#include "kestrovia/EngineExports.def"
#undef KESTROVIA_ENGINE_EXPORT

  // dll_init + registration of `user`; returns the account id.
  int signIn(const Kamailio& server, const std::string& user, int sprt = 0,
             const std::string& password = "");
  // The same with the SIP and RTP switches on: TLS and SRTP.
  int signInSecure(const Kamailio& server, const std::string& user);

 private:
  Engine();
};

// A kestrovia-testpeer child: registers `user`, answers every call, prints its
// events (as Events lines) and takes commands on its standard input.
class Peer {
 public:
  Peer(const Kamailio& server, const std::string& user, std::vector<std::string> extra = {});
  ~Peer();
  Events& events() { return m_events; }
  // Waits until the peer has reported a 200 for its registration.
  bool registered(std::chrono::milliseconds timeout);
  void command(const std::string& line);
  pid_t pid() const { return m_pid; }

 private:
  pid_t m_pid = -1;
  int m_in = -1, m_out = -1;
  std::thread m_reader;
  Events m_events;
  std::string m_dir;
};

// A baresip child, a phone we did not write: `user` registered over TLS
// through `server` (trusting `ca`, which also issues its own certificate),
// mandatory SRTP, answering every call at once and sending a 1000 Hz tone.
// Its output lines (split at line ends and carriage returns) go to
// events(); commands ("/dial URI", "/hangup") go over its console port.
class SecureBaresip {
 public:
  SecureBaresip(const Kamailio& server, const std::string& user, const TestCa& ca);
  ~SecureBaresip();
  Events& events() { return m_events; }
  void command(const std::string& line);

 private:
  pid_t m_pid = -1;
  int m_out = -1;
  int m_consPort = 0;
  std::thread m_reader;
  Events m_events;
  std::string m_dir;
};

// The kestrovia-engine child of `parent` (default: this process), or -1.
pid_t enginePid(pid_t parent = 0);

// Whether `pid` exists and is not a zombie.
bool processRunning(pid_t pid);

// Sends one UDP datagram from a fresh socket ("@LPORT@" in it becomes its local port) and returns
// the first answer (or "").
std::string udpExchange(int port, const std::string& datagram, std::chrono::milliseconds wait);

// Fields of an Events line.
std::vector<std::string> split(const std::string& line);

}  // namespace siptest
