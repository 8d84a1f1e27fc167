/*
 * Times the provisioning path in two ways. The first is a full exchange against a local
 * ScriptedServer that plays one canned reply; the second is provisioning::parseReply alone on the
 * same text. FixedAddress and CountingMessages answer the exchange's network and message-box
 * questions with fixed values, so no hardware or dialog is involved. BM_ProvisioningExchange
 * builds one server and one exchange and reuses them for every iteration.
 */
#include <benchmark/benchmark.h>

#include "ScriptedServer.h"
#include "account/ProvisioningExchange.h"

namespace {

using namespace std::chrono_literals;

const QByteArray kReply =
    "<ip>10.0.0.1:5060</ip><registrarip>sip.example</registrarip><header>Welcome</header>"
    "<footer>Kestrovia</footer><myaccounts>http://127.0.0.1:18081/cdr?user=u1s1er</myaccounts>"
    "<oldkey>Rb8Tq2Lx5Vn9</oldkey><newkey>123-456-789</newkey><vpn>on</vpn>"
    "<prefix>011-022-033</prefix><size>4</size><rereg>300</rereg><sprt>5062</sprt>"
    "<keep>25</keep><rtrp>7</rtrp><email>support@example.com</email>";

class FixedAddress : public NetworkFacts {
 public:
  bool internetReachable() const override { return true; }
  QByteArray firstHardwareAddress() const override { return QByteArray::fromHex("001A2B3C4D5E"); }
};

class CountingMessages : public MessageBoxService {
 public:
  void show(const QString&, const QString&) override { ++shown; }
  Answer askOkCancel(const QString&, const QString&) override { return Answer::Ok; }
  int shown = 0;
};

// Builds the single HTTP/1.0 200 reply the server plays: kReply with Request::Descramble applied
// in place over its whole length, behind a text/html header. The pause is 0 ms so the timing holds
// no server delay.
ScriptedServer::Script provisioningReply() {
  QByteArray body = kReply;
  Request::Descramble(body.data(), body.size());
  ScriptedServer::Script script({"HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\n" + body});
  script.pause = 0ms;
  return script;
}

// One whole configuration exchange over loopback: body built, request sent,
// header read byte by byte, body read, unscrambled and parsed.
void BM_ProvisioningExchange(benchmark::State& state) {
  ScriptedServer server(provisioningReply());
  FixedAddress network;
  CountingMessages messages;
  ProvisioningExchange exchange(server.url(), QStringLiteral("kestrovi"), network, messages);
  for (auto _ : state) {
    const auto result = exchange.RequestConfiguration();
    // A reply the exchange rejects marks the benchmark as failed instead of timing a failing path.
    if (!result) state.SkipWithError("exchange failed");
    benchmark::DoNotOptimize(result);
  }
}
BENCHMARK(BM_ProvisioningExchange)->Unit(benchmark::kMicrosecond);

void BM_ParseProvisioningReply(benchmark::State& state) {
  // parseReply reads the raw kReply, without Descramble, so this figure leaves out networking and
  // unscrambling.
  const QString reply = QString::fromLatin1(kReply);
  for (auto _ : state) benchmark::DoNotOptimize(provisioning::parseReply(reply));
}
BENCHMARK(BM_ParseProvisioningReply)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
