// Time from StartEngine to the registration 200, with the real engine
// library against Kamailio on loopback and provisioning from a loopback
// server: the saved sign-in path, which must stay far inside its 2000 ms
// confirmation window.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>

#include "ScriptedServer.h"
#include "SipTestSupport.h"
#include "app/EngineConnection.h"
#include "app/ExchangeProvisioningSource.h"
#include "engine/EngineLibrary.h"
#include "platform/DataFolder.h"
#include "platform/EventWait.h"
#include "support/FakeServices.h"
#include "support/SessionFakes.h"
#include "support/TempDataHome.h"
#include "web/Request.h"

namespace {

// Each iteration builds a new EngineConnection on the one loaded engine library, gives it a saved
// login marked usable, starts it, and waits up to 5000 ms for that login to be confirmed. Only
// this span is timed, by hand.
void BM_StartEngineToRegistered(benchmark::State& state) {
  TempDataHome home;
  datafolder::create();
  datafolder::createMissingFiles();
  siptest::Kamailio kamailio;
  ScriptedServer server(
      ScriptedServer::Script({ScriptedServer::httpReply(scrambledLoopbackReply(kamailio.port()))}));
  FakeServices fakes;
  ProvisioningExchange exchange(server.url(), QStringLiteral("kestrovi"), fakes.network,
                                fakes.messages);
  ExchangeProvisioningSource source(exchange);
  EngineLibrary engine;
  // Without the engine library there is nothing to measure, so the benchmark stops before its
  // loop.
  if (!engine.load(QString::fromUtf8(KESTROVIA_LIBRARY_FILE))) {
    state.SkipWithError("engine library missing");
    return;
  }
  NullSessionView view;
  for (auto _ : state) {
    EngineConnection session(engine, fakes.services, source, view);
    session.adopt({SavedLogin{1, QString(), QStringLiteral("alice"), QStringLiteral("alice-pw")},
                   true, std::nullopt});
    QElapsedTimer timer;
    timer.start();
    session.StartEngine();
    const bool confirmed =
        eventwait::waitFor(5000, [&] { return session.registrationState().savedLoginConfirmed; });
    state.SetIterationTime(static_cast<double>(timer.nsecsElapsed()) / 1e9);
    if (!confirmed) state.SkipWithError("no registration 200");
    // The engine is shut down after every iteration so the next StartEngine begins from a stopped
    // engine.
    engine.shutdown();
  }
}
BENCHMARK(BM_StartEngineToRegistered)
    ->UseManualTime()
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);

}  // namespace

// The offscreen platform lets QApplication start without a display, and the file-audio variable is
// set before any engine starts. QApplication is created before the benchmarks build their Qt
// objects.
int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("KESTROVIA_ENGINE_FILE_AUDIO", "1");
  QApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
