#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "OperatorServer.h"

// Test processes and servers of the sandbox, each started on free loopback
// ports and stopped by its destructor.

// A fresh folder under the system's temporary folder, removed afterwards.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  std::string file(const std::string& name) const { return m_path + "/" + name; }
  const std::string& path() const { return m_path; }

 private:
  std::string m_path;
};

// A program run in the background with its output in a log file. Stopping
// sends SIGTERM, then SIGKILL after a few seconds.
class ChildProcess {
 public:
  ChildProcess(const std::vector<std::string>& arguments, const std::string& logPath,
               const std::string& workingFolder = {});
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool running();
  // Once the program has ended by itself: its exit code, or -1 when a signal
  // ended it.
  int exitCode() const { return m_exitCode; }
  void stop();
  std::string log() const;

 private:
  pid_t m_pid = -1;
  int m_exitCode = -1;
  std::string m_logPath;
};

// Polls `condition` every 20 ms until it holds or `timeout` passes.
bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout);

int freeUdpPort();
int freeTcpPort();
// Nothing listens on TCP `port` of 127.0.0.1.
bool tcpPortFree(int port);

// The command lines of running processes that contain `text`.
std::vector<std::string> processesMentioning(const std::string& text);

// A reply to bytes the softphone would never send.
struct RawReply {
  int status = 0;  // 0 when the server closed without a status line
  std::string body;
};
RawReply sendRaw(int port, const std::string& request);

// Answers SIP OPTIONS on `port` within `timeoutMs`.
bool sipServerAnswers(int port, int timeoutMs);

// The operator service and Kamailio over one database in a temporary folder.
// With TLS, also the sandbox's certificates (sandbox/make-tls-certificates),
// Kamailio's TLS listener and a provisioning reply with encryption on; the
// engines this process starts afterwards trust the sandbox's CA.
class Sandbox {
 public:
  enum class Tls { Off, On };
  explicit Sandbox(Tls tls = Tls::Off);
  ~Sandbox();

  OperatorServer& operatorServer() { return *m_operator; }
  int sipPort() const { return m_sipPort; }
  int sipTlsPort() const { return m_sipTlsPort; }  // 0 without TLS
  const std::string& databasePath() const { return m_databasePath; }
  std::string kamailioLog() const { return m_kamailio->log(); }
  const TempFolder& folder() const { return m_folder; }

 private:
  TempFolder m_folder;
  std::string m_databasePath;
  int m_sipPort = 0;
  int m_sipTlsPort = 0;
  std::unique_ptr<OperatorServer> m_operator;
  std::unique_ptr<ChildProcess> m_kamailio;
};

// Both databases in `folder`: "operator.db" shared with Kamailio and
// "friends.db".
OperatorSettings testOperatorSettings(const TempFolder& folder, int sipPort);
