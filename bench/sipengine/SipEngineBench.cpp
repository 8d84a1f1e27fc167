// Kestrovia.so (library + kestrovia-engine) side by side with baresip and
// linphonec, all on one Kamailio on 127.0.0.1, each calling the same
// auto-answering baresip peer. Prints a Markdown table.
//
//   sipengine_bench [--calls N] [--idle-seconds S] [--runs R]

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "../../tests/sipengine/SipTestSupport.h"
#include "audio/PcmWave.h"

// The current environment, which Child copies so each child inherits it with some variables
// overridden.
extern char** environ;

using namespace siptest;
using Clock = std::chrono::steady_clock;

namespace {

// Converts any steady_clock duration to milliseconds as a double, keeping fractions.
double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Takes the vector by value so sorting leaves the caller's copy alone. It returns NaN on empty,
// and the upper middle for an even count; for example, {4,1,3,2} sorts to {1,2,3,4} and gives v[2]
// = 3.
double median(std::vector<double> v) {
  if (v.empty()) return NAN;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// A child with piped stdin and stdout; stdout lines land in `lines`.
class Child {
 public:
  // Both pipes are close-on-exec, so only the dup2 copies on fds 0 and 1 reach the child. The
  // child's stderr goes to /dev/null unless BENCH_CHILD_STDERR is set, which sends it to this
  // process's stderr.
  Child(const std::vector<std::string>& args, const std::vector<std::string>& env = {}) {
    int in[2], out[2];
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) std::abort();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    const int devnull = ::open(std::getenv("BENCH_CHILD_STDERR") ? "/dev/stderr" : "/dev/null",
                               O_WRONLY | O_CLOEXEC);
    posix_spawn_file_actions_adddup2(&actions, devnull, 2);
    std::vector<std::string> envStrings;
    // Each override NAME=value drops any inherited entry that starts with the same NAME=; all
    // other entries are kept and the overrides are appended after them. For example, HOME=/tmp/x
    // replaces the inherited HOME.
    for (char** e = environ; *e; ++e) {
      const std::string entry = *e;
      bool replaced = false;
      for (const auto& o : env)
        replaced |= entry.compare(0, o.find('=') + 1, o, 0, o.find('=') + 1) == 0;
      if (!replaced) envStrings.push_back(entry);
    }
    for (const auto& e : env) envStrings.push_back(e);
    std::vector<char*> envp, argv;
    for (auto& e : envStrings) envp.push_back(e.data());
    envp.push_back(nullptr);
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // started is taken just before the spawn, so start-to-register times include process creation.
    started = Clock::now();
    if (::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) {
      std::fprintf(stderr, "bench: cannot start %s\n", args[0].c_str());
      std::exit(1);
    }
    posix_spawn_file_actions_destroy(&actions);
    ::close(devnull);
    ::close(in[0]);
    ::close(out[1]);
    m_in = in[1];
    m_out = out[0];
    // The reader thread reads m_out until EOF or an error. It splits on \r or \n, drops empty
    // pieces, and adds each line to lines, where waitContains looks for it.
    m_reader = std::thread([this] {
      std::string buffer;
      char chunk[4096];
      for (;;) {
        const ssize_t n = ::read(m_out, chunk, sizeof chunk);
        if (n <= 0) return;
        buffer.append(chunk, static_cast<std::size_t>(n));
        // Some tools end lines with \r or print prompts without newlines.
        for (;;) {
          const auto nl = buffer.find_first_of("\r\n");
          if (nl == std::string::npos) break;
          if (nl > 0) lines.add(buffer.substr(0, nl));
          buffer.erase(0, nl + 1);
        }
        // baresip's status line has no end: pass it on in pieces that
        // overlap, so a word is never cut in two.
        if (buffer.size() > 400) {
          lines.add(buffer);
          // Keeps only the last 64 bytes as the start of the next piece. For example, 450 buffered
          // bytes are added whole, then bytes 386 to 449 stay in the buffer.
          buffer.erase(0, buffer.size() - 64);
        }
      }
    });
  }
  ~Child() { stop(); }
  // Writes one newline-ended line to the child's stdin. A failed write, as after the child has
  // gone, is ignored; main ignores SIGPIPE for the same case.
  void send(const std::string& text) {
    const std::string line = text + "\n";
    if (m_in >= 0 && ::write(m_in, line.data(), line.size()) < 0) {
    }
  }
  // Returns the index of the first line at or after from that contains needle, or a negative value
  // on timeout.
  int waitContains(const std::string& needle, std::chrono::milliseconds timeout, int from) {
    return lines.waitFor([&](const std::string& l) { return l.find(needle) != std::string::npos; },
                         timeout, from);
  }
  // Closing stdin first lets a tool that reads commands end on its own. The child gets about 1 s
  // (100 × 10 ms), then the given signal, then about 2 s more, then SIGKILL. It is reaped before
  // the reader thread is joined and m_out is closed.
  void stop(int signal = SIGTERM) {
    if (pid <= 0) return;
    if (m_in >= 0) ::close(m_in);
    m_in = -1;
    for (int i = 0; i < 300 && ::waitpid(pid, nullptr, WNOHANG) == 0; ++i) {
      if (i == 100) ::kill(pid, signal);
      std::this_thread::sleep_for(10ms);
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    // pid -1 makes a second stop, such as the one in the destructor, return at once.
    pid = -1;
    if (m_reader.joinable()) m_reader.join();
    ::close(m_out);
  }
  pid_t pid = -1;
  Clock::time_point started;
  Events lines;

 private:
  int m_in = -1, m_out = -1;
  std::thread m_reader;
};

// Resident memory in kB, from the VmRSS line of /proc/<pid>/status; 0 if the file or the line is
// not there.
long rssKb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  return 0;
}

// Private (not shared with other processes) resident memory, in kB.
long privateKb(pid_t pid) {
  // Sums the Private_Clean and Private_Dirty lines, each given in kB.
  std::ifstream rollup("/proc/" + std::to_string(pid) + "/smaps_rollup");
  long total = 0;
  for (std::string line; std::getline(rollup, line);)
    if (line.rfind("Private_Clean:", 0) == 0 || line.rfind("Private_Dirty:", 0) == 0)
      total += std::atol(line.c_str() + line.find(':') + 1);
  return total;
}

// User plus system CPU ticks from /proc/<pid>/stat, split after the last ')' around the command
// name; 0 when fewer than 14 fields follow the name.
long cpuTicks(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), {});
  std::istringstream rest(text.substr(text.rfind(')') + 2));
  std::vector<std::string> fields;
  for (std::string f; rest >> f;) fields.push_back(f);
  // utime and stime are fields 14 and 15 of stat, 12 and 13 after the name.
  return fields.size() > 13 ? std::atol(fields[11].c_str()) + std::atol(fields[12].c_str()) : 0;
}

void udpSend(int port, const std::string& text) {
  const int s = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(static_cast<std::uint16_t>(port));
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::sendto(s, text.data(), text.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
  ::close(s);
}

// The temporary folder for every client's files, and the path of the tone file; main sets both
// once at its start.
std::string g_dir;
std::string g_tone;

// Writes 600 s of a 440 Hz tone at 8000 samples per second, 16-bit and one channel: 8000 × 600 × 2
// = 9,600,000 data bytes. One second of samples is computed once and written 600 times; 440 whole
// cycles fit each second, so the repeats join without a jump.
void writeTone(const std::string& path) {
  const int rate = 8000, seconds = 600;
  std::ofstream out(path, std::ios::binary);
  const std::uint32_t bytes = rate * seconds * 2;
  out << pcmwave::header(bytes);
  std::vector<std::int16_t> second(rate);
  for (int i = 0; i < rate; ++i)
    second[static_cast<std::size_t>(i)] =
        static_cast<std::int16_t>(6000 * std::sin(2 * M_PI * 440 * i / rate));
  const std::string secondBytes = pcmwave::sampleBytes(second);
  for (int s = 0; s < seconds; ++s) out << secondBytes;
}

// ---------------------------------------------------------------- clients

struct Baresip {
  // Writes config and accounts files under g_dir/baresip-<user>. They set SIP on a free UDP port,
  // audio from g_tone, playback and alerts to nil, and a cons command port. The account uses the
  // password <user>-pw and answers automatically when autoAnswer is set.
  Baresip(const Kamailio& server, const std::string& user, bool autoAnswer) {
    dir = g_dir + "/baresip-" + user;
    std::filesystem::create_directories(dir);
    // Two free ports are drawn, and the loop below redraws consPort until it differs from both
    // sipPort and sipPort + 1; for example, sipPort 40000 rejects 40000 and 40001.
    sipPort = freeUdpPort();
    // baresip also listens (TCP, TLS) on the SIP port and the one above it.
    do consPort = freeUdpPort();
    while (consPort == sipPort || consPort == sipPort + 1);
    std::ofstream(dir + "/config")
        << "sip_listen 127.0.0.1:" << sipPort << "\nnet_interface 127.0.0.1\n"
        << "audio_source aufile," << g_tone
        << "\naudio_player aubridge,nil\naudio_alert aubridge,nil\n"
        << "module_path /usr/lib/baresip/modules\nmodule g711.so\nmodule aufile.so\nmodule "
           "aubridge.so\n"
        << "module cons.so\nmodule account.so\nmodule menu.so\ncons_listen 127.0.0.1:" << consPort
        << "\n";
    std::ofstream(dir + "/accounts")
        << "<sip:" << user << "@127.0.0.1;transport=udp>;auth_pass=" << user << "-pw;"
        << (autoAnswer ? "answermode=auto;" : "") << "outbound=\"sip:" << server.host()
        << ";transport=udp\"\n";
  }
  std::unique_ptr<Child> start() {
    return std::make_unique<Child>(std::vector<std::string>{"baresip", "-f", dir, "-4"});
  }
  std::string dir;
  int sipPort = 0, consPort = 0;
};

struct Linphonec {
  Linphonec(const Kamailio& server, const std::string& user) {
    dir = g_dir + "/linphonec-" + user;
    std::filesystem::create_directories(dir + "/.local/share/linphone");
    std::ofstream(dir + "/rc")
        << "[sip]\nsip_port=-1\nsip_tcp_port=0\nsip_tls_port=0\nuse_ipv6=0\nbind_address=127.0.0."
           "1\n"
        << "default_proxy=0\nregister_only_when_network_is_up=0\n[rtp]\nbind_address=127.0.0."
           "1\naudio_rtp_port=-1\n"
        << "[net]\nfirewall_policy=0\n[video]\ncapture=0\ndisplay=0\nautomatically_initiate=0\n"
        << "[sound]\nplayback_dev_id=\ncapture_dev_id=\nringer_dev_id=\n"
        << "[storage]\nuri=" << dir << "/linphone.db\n"
        << "[proxy_0]\nreg_proxy=<sip:" << server.host()
        << ";transport=udp>\nreg_route=<sip:" << server.host()
        << ";transport=udp;lr>\nreg_identity=sip:" << user
        << "@127.0.0.1\nreg_expires=600\nreg_sendregister=1\n"
        << "[auth_info_0]\nusername=" << user << "\npasswd=" << user << "-pw\ndomain=127.0.0.1\n";
  }
  std::unique_ptr<Child> start() {
    // stdbuf: linphonec's standard output is block-buffered on a pipe.
    std::vector<std::string> args{"stdbuf", "-oL", "linphonec", "-S", "-c", dir + "/rc"};
    if (const char* log = std::getenv("BENCH_LINPHONEC_LOG"))
      args.insert(args.end(), {"-d", "6", "-l", log});
    // HOME and the XDG folders point into dir, so linphonec keeps its state there and not in the
    // benchmark's HOME.
    return std::make_unique<Child>(
        args, std::vector<std::string>{"HOME=" + dir, "XDG_DATA_HOME=" + dir + "/.local/share",
                                       "XDG_CONFIG_HOME=" + dir + "/.config"});
  }
  // Polls "status register" until registered; returns ms from process start, or NaN.
  // One question at a time: linphonec answers one command per main-loop turn,
  // and questions faster than every 25 ms keep it from registering at all
  // (so its figure is ±25 ms).
  static double waitRegistered(Child& c) {
    // At most 400 rounds, each waiting up to 1 s and then 25 ms. A line with "registered" but
    // without "registered," counts as not yet registered, and the loop asks again.
    for (int i = 0; i < 400; ++i) {
      const int from = c.lines.size();
      c.send("status register");
      const int at = c.waitContains("registered", 1s, from);
      if (at >= 0 &&
          c.lines.lines()[static_cast<std::size_t>(at)].find("registered,") != std::string::npos)
        return ms(Clock::now() - c.started);
      std::this_thread::sleep_for(25ms);  // faster polling starves its main loop
    }
    return NAN;
  }
  std::string dir;
};

// One result column per client. NaN marks a figure that was not measured, and fmt prints it as
// n/a.
struct Row {
  double startTo200 = NAN, startTo200Min = NAN, callTo5 = NAN, idleRssMb = NAN, idlePrivateMb = NAN,
         idleCpu = NAN, rssFirstMb = NAN, rssLastMb = NAN, roundTripUs = NAN, inProcessTo200 = NAN;
};

std::string fmt(double v, const char* f = "%.1f") {
  if (std::isnan(v)) return "n/a";
  char b[32];
  std::snprintf(b, sizeof b, f, v);
  return b;
}

}  // namespace

// Reads --calls, --idle-seconds and --runs as flag-value pairs. A flag given as the last argument
// is ignored, because i + 1 must still be below argc.
int main(int argc, char** argv) {
  int calls = 200, idleSeconds = 30, runs = 5;
  for (int i = 1; i + 1 < argc; ++i) {
    if (!std::strcmp(argv[i], "--calls"))
      calls = std::atoi(argv[++i]);
    else if (!std::strcmp(argv[i], "--idle-seconds"))
      idleSeconds = std::atoi(argv[++i]);
    else if (!std::strcmp(argv[i], "--runs"))
      runs = std::atoi(argv[++i]);
  }
  ::signal(SIGPIPE, SIG_IGN);  // a child that ended must not end the benchmark
  // One temporary folder holds the tone, every client's folder, and the HOME and XDG data used by
  // the engine.
  g_dir = makeTempDir("kestrovia-bench");
  g_tone = g_dir + "/tone.wav";
  writeTone(g_tone);
  ::setenv("HOME", g_dir.c_str(), 1);
  ::setenv("XDG_DATA_HOME", (g_dir + "/data").c_str(), 1);
  ::setenv("KESTROVIA_ENGINE_FILE_AUDIO", "1", 1);
  // An engine path already set in the environment is kept; otherwise the built engine file is
  // used.
  if (!std::getenv("KESTROVIA_ENGINE_PATH"))
    ::setenv("KESTROVIA_ENGINE_PATH", KESTROVIA_ENGINE_FILE, 1);

  auto server = std::make_unique<Kamailio>();
  std::map<std::string, Row> rows;
  const std::string target = "sip:carol@" + server->host();

  // The common callee: an auto-answering baresip.
  Baresip callee(*server, "carol", true);
  auto calleeProcess = callee.start();
  // Without the callee registered no call can connect, so the run stops here.
  if (calleeProcess->waitContains("200 OK", 5s, 0) < 0) {
    std::fprintf(stderr, "bench: callee did not register\n");
    return 1;
  }

  // 1. Process start -> REGISTER 200, fresh processes.
  std::fprintf(stderr, "bench: start to 200 (%d runs each)\n", runs);
  {
    // k, b and l collect start-to-200 times for Kestrovia, baresip and linphonec. Each client runs
    // in its own scope, so its process stops before the next one starts.
    std::vector<double> k, b, l;
    for (int r = 0; r < runs; ++r) {
      {
        // A fresh test peer each run, with its data folder under g_dir. Its time runs from spawn
        // until the "reg 1 200" line.
        Child peer({KESTROVIA_TESTPEER_FILE, "--registrar", server->host(), "--user", "alice",
                    "--password", "alice-pw", "--data", g_dir + "/peerdata"});
        if (peer.waitContains("reg 1 200", 5s, 0) >= 0)
          k.push_back(ms(Clock::now() - peer.started));
        // After quit, Child's destructor at the end of the scope stops the peer.
        peer.send("quit");
      }
      {
        Baresip erin(*server, "erin", false);
        auto c = erin.start();
        if (c->waitContains("200 OK", 5s, 0) >= 0) b.push_back(ms(Clock::now() - c->started));
        c->stop();
      }
      {
        Linphonec dave(*server, "dave");
        auto c = dave.start();
        l.push_back(Linphonec::waitRegistered(*c));
        // When linphonec never registered, its whole output is printed to show why.
        if (std::isnan(l.back()))
          for (const auto& x : c->lines.lines())
            std::fprintf(stderr, "  linphonec: %s\n", x.c_str());
        c->send("quit");
        c->stop();
      }
    }
    rows["Kestrovia"].startTo200 = median(k);
    // The smallest value after dropping NaNs, or NaN when none remain.
    auto best = [](std::vector<double> v) {
      std::erase_if(v, [](double x) { return std::isnan(x); });
      return v.empty() ? NAN : *std::min_element(v.begin(), v.end());
    };
    // linphonec's failures are stored as NaN entries, so they are removed before the median; k and
    // b only ever receive successes.
    std::erase_if(l, [](double x) { return std::isnan(x); });
    rows["Kestrovia"].startTo200Min = best(k);
    rows["baresip"].startTo200 = median(b);
    rows["baresip"].startTo200Min = best(b);
    rows["linphonec"].startTo200 = median(l);
    rows["linphonec"].startTo200Min = best(l);
  }

  // In this process: dlopen -> dll_init -> REGISTER 200.
  const auto loadStart = Clock::now();
  // loadStart is taken before Engine::get, so inProcessTo200 includes whatever Engine::get and
  // signIn do before the 200.
  Engine& engine = Engine::get();
  const int account = engine.signIn(*server, "alice");
  if (engine.events().waitFor("reg " + std::to_string(account) + " 200", 5s) < 0) {
    std::fprintf(stderr, "bench: no 200\n");
    return 1;
  }
  rows["Kestrovia"].inProcessTo200 = ms(Clock::now() - loadStart);

  // 2. Round trip of one library call through the socket (dll_getNumOfCodecs waits for the engine).
  {
    // Average per call in microseconds: the whole loop in ms × 1000 / 2000; for example, 300 ms
    // gives 150 us each.
    const int n = 2000;
    const auto t0 = Clock::now();
    for (int i = 0; i < n; ++i) engine.dll_getNumOfCodecs();
    rows["Kestrovia"].roundTripUs = ms(Clock::now() - t0) * 1000.0 / n;
  }

  // 3. Calls: dial -> connected, and memory after the first and the last call.
  std::fprintf(stderr, "bench: %d calls each\n", calls);
  {
    Row& row = rows["Kestrovia"];
    std::vector<double> t;
    Events& ev = engine.events();
    // The engine process can change between calls. When enginePid reports a new positive pid,
    // memory is read from that pid and the change is counted in recycled.
    pid_t enginePidValue = enginePid();
    int recycled = 0;
    for (int i = 0; i < calls; ++i) {
      std::this_thread::sleep_for(50ms);  // calls are not back to back (same pause for all three)
      if (const pid_t now = enginePid(); now != enginePidValue && now > 0) {
        enginePidValue = now;
        ++recycled;
      }
      const int from = ev.size();
      const auto t0 = Clock::now();
      const int call = engine.dll_makeCall(account, target.c_str());
      // Waits for state 5 of this call only among events after from. A failure ends the Kestrovia
      // call loop but keeps the times gathered so far.
      if (ev.waitFor("state " + std::to_string(call) + " 5", 5s, from) < 0) {
        std::fprintf(stderr, "bench: Kestrovia call %d failed\n", i);
        break;
      }
      t.push_back(ms(Clock::now() - t0));
      if ((i + 1) % 50 == 0 || i == 0)
        std::fprintf(stderr, "bench: Kestrovia %d calls, engine RSS %.1f MB, host RSS %.1f MB\n",
                     i + 1, rssKb(enginePidValue) / 1024.0, rssKb(::getpid()) / 1024.0);
      engine.dll_releaseCall(call);
      if (ev.waitFor("state " + std::to_string(call) + " 6", 5s, from) < 0)
        std::fprintf(stderr, "bench: Kestrovia call %d did not end in 5 s\n", i);
      // Kestrovia's memory after a call is the engine process plus this host process, in MB.
      const double rss = (rssKb(enginePidValue) + rssKb(::getpid())) / 1024.0;
      if (i == 0) row.rssFirstMb = rss;
      row.rssLastMb = rss;
    }
    row.callTo5 = median(t);
    std::fprintf(stderr, "bench: the Kestrovia engine handed over to a fresh one %d times\n",
                 recycled);
  }
  {
    Baresip erin(*server, "erin", false);
    auto c = erin.start();
    Row& row = rows["baresip"];
    if (c->waitContains("200 OK", 5s, 0) >= 0) {
      std::vector<double> t;
      for (int i = 0; i < calls; ++i) {
        std::this_thread::sleep_for(50ms);
        std::this_thread::sleep_for(50ms);  // calls are not back to back (same pause for all three)
        const int from = c->lines.size();
        const auto t0 = Clock::now();
        // The dial goes to baresip's cons port as a UDP command, and the timer runs until "Call
        // established" shows in baresip's output.
        udpSend(erin.consPort, "/dial " + target + "\n");
        if (c->waitContains("Call established", 5s, from) < 0) {
          std::fprintf(stderr, "bench: baresip call %d failed\n", i);
          for (const auto& l : c->lines.lines()) std::fprintf(stderr, "  baresip: %s\n", l.c_str());
          break;
        }
        t.push_back(ms(Clock::now() - t0));
        udpSend(erin.consPort, "/hangup\n");
        // "call: terminate call ..." (its "terminated" line may come much later)
        if (c->waitContains("terminate", 2s, from) < 0 && std::getenv("BENCH_DEBUG"))
          for (const auto& l : c->lines.lines()) std::fprintf(stderr, "  baresip: %s\n", l.c_str());
        // baresip's memory is its single process, read after the hangup command is sent.
        if (i == 0) row.rssFirstMb = rssKb(c->pid) / 1024.0;
        row.rssLastMb = rssKb(c->pid) / 1024.0;
      }
      row.callTo5 = median(t);
    }
    c->stop();
  }
  {
    Linphonec dave(*server, "dave");
    auto c = dave.start();
    Row& row = rows["linphonec"];
    if (!std::isnan(Linphonec::waitRegistered(*c))) {
      // linphonec takes its sound from files and plays the same tone file that baresip sends.
      c->send("soundcard use files");
      c->send("play " + g_tone);
      std::vector<double> t;
      for (int i = 0; i < calls; ++i) {
        std::this_thread::sleep_for(50ms);
        std::this_thread::sleep_for(50ms);  // calls are not back to back (same pause for all three)
        const int from = c->lines.size();
        const auto t0 = Clock::now();
        c->send("call " + target);
        if (c->waitContains(" connected.", 5s, from) < 0) {
          std::fprintf(stderr, "bench: linphonec call %d failed\n", i);
          break;
        }
        t.push_back(ms(Clock::now() - t0));
        c->send("terminate");
        // The wait for " ended" is not checked; the next call starts after the pause either way.
        c->waitContains(" ended", 5s, from);
        if (i == 0) row.rssFirstMb = rssKb(c->pid) / 1024.0;
        row.rssLastMb = rssKb(c->pid) / 1024.0;
        if ((i + 1) % 50 == 0)
          std::fprintf(stderr, "bench: linphonec %d calls, RSS %.1f MB\n", i + 1, row.rssLastMb);
      }
      row.callTo5 = median(t);
    }
    c->send("quit");
    c->stop();
  }
  // The in-process engine shuts down here; the idle phase measures a separate test-peer process
  // instead.
  engine.dll_shutdown();

  // 4. Idle: all three registered side by side for the same window.
  std::fprintf(stderr, "bench: idle for %d s\n", idleSeconds);
  {
    Child peer({KESTROVIA_TESTPEER_FILE, "--registrar", server->host(), "--user", "alice",
                "--password", "alice-pw", "--data", g_dir + "/peerdata"});
    Baresip erin(*server, "erin", false);
    auto b = erin.start();
    Linphonec dave(*server, "dave");
    auto l = dave.start();
    // All three clients are started before any wait, so their registrations overlap and they share
    // the idle window.
    peer.waitContains("reg 1 200", 5s, 0);
    b->waitContains("200 OK", 5s, 0);
    Linphonec::waitRegistered(*l);
    std::this_thread::sleep_for(3s);  // let start-up work settle
    // Kestrovia's idle CPU and memory add the test peer process and its engine process; the other
    // two clients are single processes.
    const pid_t engineOfPeer = enginePid(peer.pid);
    const long k0 = cpuTicks(peer.pid) + cpuTicks(engineOfPeer), b0 = cpuTicks(b->pid),
               l0 = cpuTicks(l->pid);
    const auto t0 = Clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(idleSeconds));
    // The window is measured rather than assumed, so a late wake-up does not inflate the
    // percentage.
    const double seconds = ms(Clock::now() - t0) / 1000.0;
    const double hz = static_cast<double>(::sysconf(_SC_CLK_TCK));
    // Percent of one CPU; for example, 30 ticks at 100 Hz over 30 s gives 100 × 30 / 100 / 30 =
    // 1%.
    rows["Kestrovia"].idleCpu =
        100.0 * (cpuTicks(peer.pid) + cpuTicks(engineOfPeer) - k0) / hz / seconds;
    rows["baresip"].idleCpu = 100.0 * (cpuTicks(b->pid) - b0) / hz / seconds;
    rows["linphonec"].idleCpu = 100.0 * (cpuTicks(l->pid) - l0) / hz / seconds;
    rows["Kestrovia"].idleRssMb = (rssKb(peer.pid) + rssKb(engineOfPeer)) / 1024.0;
    std::fprintf(stderr, "bench: Kestrovia idle RSS: host process %.1f MB + engine %.1f MB\n",
                 rssKb(peer.pid) / 1024.0, rssKb(engineOfPeer) / 1024.0);
    rows["Kestrovia"].idlePrivateMb = (privateKb(peer.pid) + privateKb(engineOfPeer)) / 1024.0;
    rows["baresip"].idlePrivateMb = privateKb(b->pid) / 1024.0;
    rows["linphonec"].idlePrivateMb = privateKb(l->pid) / 1024.0;
    rows["baresip"].idleRssMb = rssKb(b->pid) / 1024.0;
    rows["linphonec"].idleRssMb = rssKb(l->pid) / 1024.0;
    // The peer and linphonec are told to quit, and all three Child objects stop at the end of this
    // scope.
    peer.send("quit");
    l->send("quit");
  }
  calleeProcess->stop();

  const Row& k = rows["Kestrovia"];
  const Row& b = rows["baresip"];
  const Row& l = rows["linphonec"];
  // Kestrovia's figure divided by the other client's, to two decimal places; n/a when either is
  // missing or the divisor is 0.
  auto ratio = [](double a, double r) {
    return std::isnan(a) || std::isnan(r) || r == 0 ? std::string("n/a") : fmt(a / r, "%.2f");
  };
  std::printf(
      "| measure | Kestrovia | baresip | linphonec | Kestrovia/baresip | Kestrovia/linphonec |\n");
  std::printf("|---|---|---|---|---|---|\n");
  // Prints one table row: the three values in format f and both ratios.
  auto line = [&](const char* name, double kv, double bv, double lv, const char* f) {
    std::printf("| %s | %s | %s | %s | %s | %s |\n", name, fmt(kv, f).c_str(), fmt(bv, f).c_str(),
                fmt(lv, f).c_str(), ratio(kv, bv).c_str(), ratio(kv, lv).c_str());
  };
  line("process start to REGISTER 200, median (ms)", k.startTo200, b.startTo200, l.startTo200,
       "%.1f");
  line("process start to REGISTER 200, best (ms)", k.startTo200Min, b.startTo200Min,
       l.startTo200Min, "%.1f");
  std::printf("| library load (dlopen+dll_init) to 200, in process (ms) | %s | | | | |\n",
              fmt(k.inProcessTo200).c_str());
  line("dial to connected, median (ms)", k.callTo5, b.callTo5, l.callTo5, "%.1f");
  line("idle RSS, all processes (MB)", k.idleRssMb, b.idleRssMb, l.idleRssMb, "%.1f");
  line("idle private memory, all processes (MB)", k.idlePrivateMb, b.idlePrivateMb, l.idlePrivateMb,
       "%.1f");
  line("idle CPU over the window (%)", k.idleCpu, b.idleCpu, l.idleCpu, "%.3f");
  line("RSS after the first call (MB)", k.rssFirstMb, b.rssFirstMb, l.rssFirstMb, "%.1f");
  line("RSS after the last call (MB)", k.rssLastMb, b.rssLastMb, l.rssLastMb, "%.1f");
  std::printf("| one library call through the socket (us) | %s | | | | |\n",
              fmt(k.roundTripUs, "%.1f").c_str());
  std::printf(
      "\n%d calls each, idle window %d s, %d start-up runs each. Kestrovia's RSS after calls "
      "counts the host process and the engine.\n",
      calls, idleSeconds, runs);
  // Kamailio stops before g_dir, which every client used, is deleted.
  server.reset();
  std::filesystem::remove_all(g_dir);
  return 0;
}
