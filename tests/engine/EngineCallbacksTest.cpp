#include <gtest/gtest.h>

#include <QStringList>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "engine/EngineCallbacks.h"

namespace {

using namespace std::chrono_literals;

// Takes its time over a call state, as a reader thread may while the
// program quits.
class SlowSink : public EngineEventSink {
 public:
  void onRegistrationState(int, int) override {}
  void onCallState(int, int) override {
    entered = true;
    std::this_thread::sleep_for(200ms);
    note(QStringLiteral("event handed over"));
  }
  void onCallIncoming(int, const QByteArray&) override {}
  void onDtmfDigit(int, int) override {}
  void onCallHoldConfirm(int) override {}
  void onCallEndReason(int, int, const QByteArray&) override {}
  void onTransferState(int, int) override {}

  void note(const QString& step) {
    std::lock_guard lock(mutex);
    steps.append(step);
  }

  std::atomic<bool> entered{false};
  std::mutex mutex;
  QStringList steps;
};

// The sink's owner destroys it once install(nullptr) returns: that must
// wait for an event the engine's thread is still handing to it.
TEST(EngineCallbacks, RemovingTheSinkWaitsForAnEventInDelivery) {
  SlowSink sink;
  enginecallbacks::install(&sink);
  std::thread reader([] { enginecallbacks::OnCallState(41, 5); });
  for (int wait = 0; wait < 200 && !sink.entered; ++wait) std::this_thread::sleep_for(10ms);
  ASSERT_TRUE(sink.entered);
  enginecallbacks::install(nullptr);
  sink.note(QStringLiteral("sink removed"));
  reader.join();
  EXPECT_EQ(sink.steps, (QStringList{"event handed over", "sink removed"}));
  EXPECT_EQ(enginecallbacks::OnCallState(42, 5), 1);
  EXPECT_EQ(sink.steps.size(), 2);
}

}  // namespace
