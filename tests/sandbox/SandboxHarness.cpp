/*
 * Runs the operator service and a SIP server as local processes for tests. Its parts are a
 * temporary folder removed with all its files, a child process with its own process group and log
 * file, polling with a deadline, and small socket probes on the loopback address. Sandbox ties
 * them together: it picks free ports and starts an OperatorServer on the folder's databases. With
 * TLS it first makes certificates, then launches the SIP server against the same database and
 * waits until it answers an OPTIONS probe.
 */
#include "SandboxHarness.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "Deployment.h"

namespace {

// The port is converted from host to network byte order; the address is always 127.0.0.1.
sockaddr_in loopback(int port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}

// Two install locations are tried for an executable file. Otherwise the bare name is returned for
// execvp to look up on PATH.
std::string kamailioBinary() {
  for (const char* path : {"/usr/sbin/kamailio", "/usr/local/sbin/kamailio"}) {
    if (access(path, X_OK) == 0) return path;
  }
  return "kamailio";
}

}  // namespace

TempFolder::TempFolder() {
  // mkdtemp replaces the XXXXXX in place, which is why the string's own buffer is passed. It
  // throws when no folder can be made.
  std::string pattern = std::filesystem::temp_directory_path() / "kestrovia-sandbox-XXXXXX";
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
  m_path = pattern;
}

TempFolder::~TempFolder() {
  // The error_code overload reports failures through the code instead of throwing, so the
  // destructor cannot throw.
  std::error_code ignored;
  std::filesystem::remove_all(m_path, ignored);
}

ChildProcess::ChildProcess(const std::vector<std::string>& arguments, const std::string& logPath,
                           const std::string& workingFolder)
    : m_logPath(logPath) {
  // The pointers point into arguments, which outlives execvp in the child because the child never
  // returns from this constructor.
  std::vector<char*> argv;
  for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  m_pid = fork();
  if (m_pid == 0) {
    // A test that crashes must not leave its servers running; the own
    // process group lets stop() reach helpers the program forked.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    setpgid(0, 0);
    // The child's stdout and stderr go to the log file, which is created or truncated and readable
    // by the owner only.
    int log = open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(log, STDOUT_FILENO);
    dup2(log, STDERR_FILENO);
    // Exit code 126 marks a folder that cannot be entered, and 127 a program that cannot be
    // started.
    if (!workingFolder.empty() && chdir(workingFolder.c_str()) != 0) _exit(126);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  // A failed fork throws here. A failed exec shows only later, as running() false with exitCode()
  // 127.
  if (m_pid < 0) throw std::runtime_error("cannot start " + arguments.front());
}

ChildProcess::~ChildProcess() { stop(); }

bool ChildProcess::running() {
  if (m_pid <= 0) return false;
  int status = 0;
  // With WNOHANG, waitpid returns 0 while the child lives. Otherwise the child has been reaped:
  // the code is kept, or -1 when it did not exit normally, and m_pid is cleared so later calls
  // return false at once.
  if (waitpid(m_pid, &status, WNOHANG) == 0) return true;
  m_exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  m_pid = -1;
  return false;
}

// Kamailio stopped just after start-up may leave a child it forked late:
// whatever is left of the group goes once the program has ended.
void ChildProcess::stop() {
  if (!running()) return;
  // The group id is saved first because running() sets m_pid to -1 once the child is reaped.
  // SIGTERM gets five seconds to work before SIGKILL and a blocking reap. The negative pid then
  // signals the whole group made by setpgid.
  pid_t group = m_pid;
  kill(m_pid, SIGTERM);
  if (!waitUntil([this] { return !running(); }, std::chrono::seconds(5))) {
    kill(m_pid, SIGKILL);
    waitpid(m_pid, nullptr, 0);
    m_pid = -1;
  }
  kill(-group, SIGKILL);
}

std::string ChildProcess::log() const {
  // Reads the whole log file into one string.
  std::ifstream file(m_logPath);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// The condition is tried first, so one already true returns at once. After each 20 ms sleep it is
// tried again before the deadline check, so a late success still counts.
bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

// Reads until the server closes or five seconds pass without data. A failed connect, a reply not
// starting with "HTTP/", or one without the blank line ending the headers gives an empty RawReply.
// The status is the number after the first space, so "HTTP/1.0 413 ..." gives 413, and the body is
// everything after the headers.
RawReply sendRaw(int port, const std::string& request) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  timeval timeout{5, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  sockaddr_in server = loopback(port);
  std::string data;
  if (connect(fd, reinterpret_cast<sockaddr*>(&server), sizeof server) == 0) {
    send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    char buffer[511];
    ssize_t count;
    while ((count = recv(fd, buffer, sizeof buffer, 0)) > 0) data.append(buffer, count);
  }
  close(fd);
  size_t end = data.find("\r\n\r\n");
  if (!data.starts_with("HTTP/") || end == std::string::npos) return {};
  return {std::atoi(data.c_str() + data.find(' ') + 1), data.substr(end + 4)};
}

namespace {

// Binding port 0 makes the kernel choose a free port, which getsockname reads back. The socket is
// then closed, so the port is free only as of that moment.
int freePort(int type) {
  int fd = socket(AF_INET, type | SOCK_CLOEXEC, 0);
  sockaddr_in address = loopback(0);
  socklen_t size = sizeof address;
  bind(fd, reinterpret_cast<sockaddr*>(&address), size);
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
  close(fd);
  return ntohs(address.sin_port);
}

}  // namespace

int freeUdpPort() { return freePort(SOCK_DGRAM); }

int freeTcpPort() { return freePort(SOCK_STREAM); }

// A port counts as free when nothing accepts a TCP connection on it.
bool tcpPortFree(int port) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address = loopback(port);
  bool listening = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  close(fd);
  return !listening;
}

std::vector<std::string> processesMentioning(const std::string& text) {
  std::vector<std::string> found;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    std::ifstream file(entry.path() / "cmdline");
    std::string commandLine((std::istreambuf_iterator<char>(file)), {});
    // Command lines in /proc separate their arguments with NUL bytes, so these become spaces
    // before the search. An entry without a readable cmdline gives an empty string.
    std::replace(commandLine.begin(), commandLine.end(), '\0', ' ');
    if (commandLine.find(text) != std::string::npos) found.push_back(commandLine);
  }
  return found;
}

bool sipServerAnswers(int port, int timeoutMs) {
  int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  sockaddr_in server = loopback(port);
  // Connecting the UDP socket means only datagrams from that port are received.
  connect(fd, reinterpret_cast<sockaddr*>(&server), sizeof server);
  std::string probe = "OPTIONS sip:127.0.0.1:" + std::to_string(port) +
                      " SIP/2.0\r\nVia: SIP/2.0/UDP 127.0.0.1:9;branch=z9hG4bKprobe;rport\r\n"
                      "From: <sip:probe@127.0.0.1>;tag=probe\r\nTo: <sip:127.0.0.1>\r\n"
                      "Call-ID: probe\r\nCSeq: 1 OPTIONS\r\nMax-Forwards: 70\r\n"
                      "Content-Length: 0\r\n\r\n";
  send(fd, probe.data(), probe.size(), 0);
  pollfd wait{fd, POLLIN, 0};
  char reply[512];
  // Any datagram within the time limit counts as an answer, whatever it says.
  bool answered = poll(&wait, 1, timeoutMs) == 1 && recv(fd, reply, sizeof reply, 0) > 0;
  close(fd);
  return answered;
}

OperatorSettings testOperatorSettings(const TempFolder& folder, int sipPort) {
  OperatorSettings settings;
  // The fixture opens these same two file names itself, so tests and server share the data.
  settings.databasePath = folder.file("operator.db");
  settings.friendsDatabasePath = folder.file("friends.db");
  settings.sipPort = sipPort;
  settings.operatorCode = deployment::kOperatorCode;
  settings.balanceCode = deployment::kBalanceCode;
  return settings;
}

// A free UDP port for SIP and, with TLS, a free TCP port are chosen before anything starts. vpn
// follows the TLS switch, so provisioning points the softphone at the TLS listener.
Sandbox::Sandbox(Tls tls)
    : m_databasePath(m_folder.file("operator.db")),
      m_sipPort(freeUdpPort()),
      m_sipTlsPort(tls == Tls::On ? freeTcpPort() : 0) {
  OperatorSettings settings = testOperatorSettings(m_folder, m_sipPort);
  settings.vpn = tls == Tls::On;
  settings.sipTlsPort = m_sipTlsPort;
  m_operator = std::make_unique<OperatorServer>(settings);
  // The SIP server runs in the foreground with logs on stderr, so they land in kamailio.log. It
  // gets 64 MB of shared and 8 MB of private memory, the test config file, runtime and working
  // folders inside the temp folder, and one loopback UDP listener. The database URL is passed as a
  // define.
  std::vector<std::string> kamailio{kamailioBinary(),
                                    "-DD",
                                    "-E",
                                    "-m",
                                    "64",
                                    "-M",
                                    "8",
                                    "-f",
                                    KESTROVIA_KAMAILIO_CFG,
                                    "-Y",
                                    m_folder.path(),
                                    "-w",
                                    m_folder.path(),
                                    "-l",
                                    "udp:127.0.0.1:" + std::to_string(m_sipPort),
                                    "-A",
                                    "DB_URL=\"sqlite:///" + m_databasePath + "\""};
  if (tls == Tls::On) {
    const std::string certificates = m_folder.file("tls");
    ChildProcess make({KESTROVIA_TLS_CERTIFICATES_SCRIPT, certificates},
                      m_folder.file("openssl.log"));
    // The certificate script gets 15 seconds and must exit with 0; otherwise its log is thrown
    // with the error.
    if (!waitUntil([&make] { return !make.running(); }, std::chrono::seconds(15)) ||
        make.exitCode() != 0)
      throw std::runtime_error("no TLS certificates:\n" + make.log());
    // The 1 makes setenv replace any value left by an earlier sandbox in the same process.
    setenv("KESTROVIA_SIP_CA_FILE", (certificates + "/ca.pem").c_str(), 1);
    kamailio.insert(kamailio.end(), {"-l", "tls:127.0.0.1:" + std::to_string(m_sipTlsPort), "-A",
                                     "TLS_CONFIG=\"" + certificates + "/tls.cfg\""});
  }
  m_kamailio = std::make_unique<ChildProcess>(kamailio, m_folder.file("kamailio.log"));
  // Each probe waits 200 ms for a reply, and probes repeat for up to 15 seconds. A server that
  // never answers throws with its log.
  bool ready =
      waitUntil([this] { return sipServerAnswers(m_sipPort, 200); }, std::chrono::seconds(15));
  if (!ready) throw std::runtime_error("Kamailio did not answer:\n" + m_kamailio->log());
}

Sandbox::~Sandbox() {
  // The SIP server is stopped while the operator server and the database it was given are still in
  // place.
  m_kamailio->stop();
  m_operator.reset();
}
