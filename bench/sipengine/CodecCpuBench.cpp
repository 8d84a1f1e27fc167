// CPU of the engine processes during a call with one codec, for G.729
// against PCMU (or the codecs named on the command line): alice (Kestrovia.so
// in this process) calls a kestrovia-testpeer, both with that codec alone,
// through one local Kamailio. Prints a Markdown table.
//
//   sipengine_codec_cpu_bench [--seconds S] [--runs R] [CODEC...]
//   (CODEC as dll_getCodec names it; default G729/8000/1 PCMU/8000/1)

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "../../tests/sipengine/SipTestSupport.h"

using namespace siptest;

namespace {

// Reads the process's user plus system CPU time in clock ticks from /proc/<pid>/stat. It splits
// after the last ')' because the command name may hold spaces or parentheses. It returns 0 if the
// file is missing or too short.
long cpuTicks(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  const std::string text((std::istreambuf_iterator<char>(stat)), {});
  const auto close = text.rfind(')');
  if (close == std::string::npos) return 0;
  std::istringstream rest(text.substr(close + 2));
  std::vector<std::string> fields;
  for (std::string f; rest >> f;) fields.push_back(f);
  // utime and stime: fields 14 and 15 of stat, 12 and 13 after the name.
  return fields.size() > 13 ? std::atol(fields[11].c_str()) + std::atol(fields[12].c_str()) : 0;
}

// True for an event line that starts with "reg " and contains " 200" anywhere, that is, any
// account's registration succeeded.
bool registered(const std::string& line) {
  return line.rfind("reg ", 0) == 0 && line.find(" 200") != std::string::npos;
}

struct Sample {
  double callerPercent = 0;
  double calleePercent = 0;
};

class Bench {
 public:
  // Points HOME and XDG_DATA_HOME at a fresh temporary folder and starts Kamailio. It then signs
  // alice in, throwing if she is not registered within 8 s, and records every codec name the
  // engine lists, in the engine's order.
  Bench() : m_home(makeTempDir("kestrovia-codec-bench")) {
    ::setenv("HOME", m_home.c_str(), 1);
    ::setenv("XDG_DATA_HOME", (m_home + "/data").c_str(), 1);
    ::setenv("KESTROVIA_ENGINE_FILE_AUDIO", "1", 1);
    m_server = std::make_unique<Kamailio>();
    m_account = engine().signIn(*m_server, "alice");
    if (engine().events().waitFor("reg " + std::to_string(m_account) + " 200", 8s) < 0)
      throw std::runtime_error("alice did not register");
    char id[128];
    for (int i = 0; i < engine().dll_getNumOfCodecs(); ++i)
      if (engine().dll_getCodec(i, id, sizeof id) > 0) m_codecs.emplace_back(id);
  }
  // Shuts the engine down before Kamailio stops and the folder is deleted.
  ~Bench() {
    engine().dll_shutdown();
    m_server.reset();
    std::filesystem::remove_all(m_home);
  }

  // One call of `seconds` with `codec` alone on both sides.
  Sample measure(const std::string& codec, int seconds) {
    // Gives the chosen codec priority 255 and every other codec 0 in this engine, and builds
    // matching --codec arguments for the peer. For example, when measuring PCMU/8000/1 the peer
    // gets "--codec PCMU/8000/1=255" and "--codec G729/8000/1=0".
    std::vector<std::string> only;
    for (const auto& c : m_codecs) {
      engine().dll_setCodecPriority(c.c_str(), c == codec ? 255 : 0);
      only.insert(only.end(), {"--codec", c + (c == codec ? "=255" : "=0")});
    }
    // A new callee for each measurement, so its codec settings match this call; the object is
    // destroyed when measure returns.
    Peer callee(*m_server, "carol", only);
    if (callee.events().waitFor(registered, 8s) < 0)
      throw std::runtime_error("carol did not register");
    Events& events = engine().events();
    // Events before this index belong to earlier calls, so every wait below starts from here.
    const int from = events.size();
    const int call = engine().dll_makeCall(m_account, m_server->uri("carol").c_str());
    const std::string connected = "state " + std::to_string(call) + " 5";
    if (call <= 0 || events.waitFor(connected, 8s, from) < 0)
      throw std::runtime_error("no call with " + codec);
    std::this_thread::sleep_for(1s);  // streams settle
    const pid_t caller = enginePid(), calleeEngine = enginePid(callee.pid());
    // Percent of one CPU: ticks over the window, divided by ticks per second and by seconds. For
    // example, 200 ticks at 100 Hz over 20 s gives 100 × 200 / 100 / 20 = 10%.
    const long hz = ::sysconf(_SC_CLK_TCK);
    const long c0 = cpuTicks(caller), e0 = cpuTicks(calleeEngine);
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    Sample sample;
    sample.callerPercent = 100.0 * static_cast<double>(cpuTicks(caller) - c0) / hz / seconds;
    sample.calleePercent = 100.0 * static_cast<double>(cpuTicks(calleeEngine) - e0) / hz / seconds;
    // A zero wait only checks whether state 6 already arrived. If the call ended early, the sample
    // would cover idle time, so it is thrown as an error.
    if (events.waitFor("state " + std::to_string(call) + " 6", 0ms, from) >= 0)
      throw std::runtime_error("the " + codec + " call ended during the measurement");
    engine().dll_releaseCall(call);
    events.waitFor("state " + std::to_string(call) + " 6", 8s, from);
    return sample;
  }

 private:
  static Engine& engine() { return Engine::get(); }
  std::string m_home;
  std::unique_ptr<Kamailio> m_server;
  int m_account = -1;
  std::vector<std::string> m_codecs;
};

}  // namespace

int main(int argc, char** argv) {
  int seconds = 20, runs = 2;
  std::vector<std::string> codecs;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc)
      seconds = std::max(1, std::atoi(argv[++i]));
    else if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc)
      runs = std::max(1, std::atoi(argv[++i]));
    else
      codecs.emplace_back(argv[i]);
  }
  if (codecs.empty()) codecs = {"G729/8000/1", "PCMU/8000/1"};
  try {
    Bench bench;
    std::map<std::string, std::vector<Sample>> samples;
    // Codecs take turns, so a load change on the machine hits all of them.
    for (int run = 0; run < runs; ++run)
      for (const auto& codec : codecs) samples[codec].push_back(bench.measure(codec, seconds));
    std::printf("\n| codec (%d s call, %d runs) | caller engine CPU %% | callee engine CPU %% |\n",
                seconds, runs);
    std::printf("|---|---|---|\n");
    for (const auto& codec : codecs) {
      std::string caller, callee;
      // Each codec's cell lists every run's figure, comma-separated, for example "3.10, 3.25".
      for (const auto& s : samples[codec]) {
        char text[64];
        std::snprintf(text, sizeof text, "%s%.2f", caller.empty() ? "" : ", ", s.callerPercent);
        caller += text;
        std::snprintf(text, sizeof text, "%s%.2f", callee.empty() ? "" : ", ", s.calleePercent);
        callee += text;
      }
      std::printf("| %s | %s | %s |\n", codec.c_str(), caller.c_str(), callee.c_str());
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "sipengine_codec_cpu_bench: %s\n", e.what());
    return 1;
  }
  return 0;
}
