/*
 * Loads a fake engine library through EngineLibrary and checks that each wrapper reaches its
 * exported entry point with its arguments. FakeEngineControl records these calls in order. Each
 * group of entry points is usable only after its lookup or bind call. Before that, or when loading
 * failed, operations do nothing and int-returning calls give -1. The fake fires bound callbacks on
 * another thread, and they reach the EngineEventSink installed in enginecallbacks. codecs() reads
 * the engine's codec names in the order the engine lists them.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>

#include "FakeEngineControl.h"
#include "engine/EngineCallbacks.h"
#include "engine/EngineLibrary.h"

namespace {

using Calls = std::vector<std::string>;

class EngineLibraryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // After loading, the reset clears anything already recorded, so each test starts with an empty
    // call list.
    ASSERT_TRUE(engine.load(QString::fromUtf8(FakeEngineControl::libraryPath())));
    fake.reset();
  }
  void bindEverything() {
    // Binds every callback and looks up every operation group, so later tests can call any
    // wrapper; the callback registrations are recorded by the fake too.
    engine.bindRegistrationCallback(enginecallbacks::OnRegistrationState);
    engine.bindRegistrationReasonCallback(enginecallbacks::OnRegistrationReason);
    engine.lookupInitAndRegister();
    engine.lookupEncryption();
    engine.bindCallCallbacks(enginecallbacks::OnCallState, enginecallbacks::OnCallIncoming,
                             enginecallbacks::OnDtmfDigit, enginecallbacks::OnCallHoldConfirm);
    engine.bindCallOutcomeCallbacks(enginecallbacks::OnCallEndReason,
                                    enginecallbacks::OnTransferState);
    engine.lookupCallOperations();
  }
  void callEveryOperation() {
    engine.init(3, 4);
    const QByteArray proxy("sip:proxy");
    EXPECT_EQ(engine.registerAccount("sip:u@r", "*", "u", "p", &proxy, 30, 2, 15), 7);
    EXPECT_EQ(engine.registerAccount("sip:u@r", "*", "u", "p", nullptr, 0, 0, 0), 7);
    engine.setSipEncryption(1, 2, 3);
    engine.setRtpEncryption(1, 2, 3, 4, 5, 6, 7);
    engine.setSipEncryption2(1, "key");
    engine.setRtpEncryption2(0, "");
    engine.setNewSipEncryption(1, 2, 3, 4);
    engine.setNewRtpEncryption(1, 2, 3, 4, 5, 6, 7, 8);
    EXPECT_EQ(engine.makeCall(7, "sip:100@r"), 100);
    engine.releaseCall(1);
    engine.retrieveCall(2);
    engine.holdCall(3);
    engine.answerCall(4, 200);
    engine.setCodecPriority("PCMU/8000/1", 255);
    engine.transferCall(5, "sip:200@r");
    engine.startRecording(6, "/tmp/r.wav");
    engine.stopRecording();
    engine.conference(8);
    engine.dialDtmf(9, "5");
    engine.shutdown();
  }
  EngineLibrary engine;
  FakeEngineControl fake;
};

TEST_F(EngineLibraryTest, EveryOperationReachesItsEntryPointWithItsArguments) {
  bindEverything();
  // Clears the callback registrations that bindEverything recorded, so only the operations called
  // next appear.
  fake.reset();
  callEveryOperation();
  // The record shows arguments the wrappers add themselves. registerAccount repeats the URI and
  // passes 1 before the three timers, with a null proxy shown as "null". dialDtmf appends 1.
  EXPECT_EQ(fake.calls(), (Calls{"dll_init(3,4)",
                                 "dll_registerAccount(sip:u@r,sip:u@r,*,u,p,sip:proxy,1,30,2,15)",
                                 "dll_registerAccount(sip:u@r,sip:u@r,*,u,p,null,1,0,0,0)",
                                 "dll_setSIPEncryptionConfiguration(1,2,3)",
                                 "dll_setRTPEncryptionConfiguration(1,2,3,4,5,6,7)",
                                 "dll_setSIPEncryptionConfiguration2(1,key)",
                                 "dll_setRTPEncryptionConfiguration2(0,)",
                                 "dll_new_setSIPEncryptionConfiguration(1,2,3,4)",
                                 "dll_set_new_RTPEncryptionConfiguration(1,2,3,4,5,6,7,8)",
                                 "dll_makeCall(7,sip:100@r)",
                                 "dll_releaseCall(1)",
                                 "dll_retrieveCall(2)",
                                 "dll_holdCall(3)",
                                 "dll_answerCall(4,200)",
                                 "dll_setCodecPriority(PCMU/8000/1,255)",
                                 "dll_xferCall(5,sip:200@r)",
                                 "dll_callRecording_start(6,/tmp/r.wav)",
                                 "dll_callRecording_stop()",
                                 "dll_callConference(8)",
                                 "dll_dialDtmf(9,5,1)",
                                 "dll_shutdown()"}));
}

// The binding reaches every name the library exports: an entry point added
// to the list but not looked up, or looked up under a wrong name, is missing.
TEST_F(EngineLibraryTest, EveryExportedNameIsBound) {
  // Setting a codec list makes codecs() go through the codec exports, so those entry points also
  // appear in the record.
  fake.setCodecs("PCMU/8000/1");
  bindEverything();
  callEveryOperation();
  EXPECT_EQ(engine.codecs(), QStringList{"PCMU/8000/1"});
  std::set<std::string> reached;
  // Keeps only the entry-point name before the "(" of each recorded call.
  for (const std::string& call : fake.calls()) reached.insert(call.substr(0, call.find('(')));
  // The macro expands each KESTROVIA_ENGINE_EXPORT line of EngineExports.def to its quoted name,
  // so the set holds every exported name.
  const std::set<std::string> exported = {
#define KESTROVIA_ENGINE_EXPORT(ReturnType, name, parameters) #name,
#include "kestrovia/EngineExports.def"
#undef KESTROVIA_ENGINE_EXPORT
  };
  // Comparing sets catches both an export that is never reached and a recorded name the library
  // does not export.
  EXPECT_EQ(reached, exported);
}

TEST_F(EngineLibraryTest, OperationsBeforeTheirLookupAreSkipped) {
  // With no lookup done, int-returning operations give -1 and void ones do nothing; the empty
  // record shows none of them reached the fake.
  EXPECT_EQ(engine.makeCall(1, "sip:1@r"), -1);
  EXPECT_EQ(engine.registerAccount("a", "*", "u", "p", nullptr, 0, 0, 0), -1);
  engine.shutdown();
  engine.init(1, 1);
  EXPECT_TRUE(fake.calls().empty());
}

TEST(EngineLibraryWithoutLibrary, EveryCallIsSkippedWithoutACrash) {
  EngineLibrary engine;
  // Loading a missing path fails and leaves a non-empty lastError; every call after that must be
  // skipped.
  EXPECT_FALSE(engine.load(QStringLiteral("/nonexistent/Kestrovia.so")));
  EXPECT_FALSE(engine.isLoaded());
  EXPECT_FALSE(engine.lastError().isEmpty());
  engine.bindRegistrationCallback(enginecallbacks::OnRegistrationState);
  engine.lookupInitAndRegister();
  engine.lookupEncryption();
  engine.bindCallOutcomeCallbacks(enginecallbacks::OnCallEndReason,
                                  enginecallbacks::OnTransferState);
  engine.lookupCallOperations();
  engine.init(1, 2);
  // codecs() returns an empty list when no library is loaded.
  EXPECT_TRUE(engine.codecs().isEmpty());
  engine.setSipEncryption2(0, "");
  EXPECT_EQ(engine.makeCall(1, "sip:x@y"), -1);
  engine.releaseCall(1);
  engine.dialDtmf(1, "1");
  engine.shutdown();
}

// Records what reached the sink and on which thread.
class RecordingSink : public EngineEventSink {
 public:
  void onRegistrationState(int account, int status) override {
    add("registration " + std::to_string(account) + " " + std::to_string(status));
  }
  void onCallState(int callId, int state) override {
    add("state " + std::to_string(callId) + " " + std::to_string(state));
  }
  void onCallIncoming(int callId, const QByteArray& uri) override {
    add("incoming " + std::to_string(callId) + " " + uri.toStdString());
  }
  void onDtmfDigit(int callId, int digit) override {
    add("dtmf " + std::to_string(callId) + " " + std::to_string(digit));
  }
  void onCallHoldConfirm(int value) override { add("hold " + std::to_string(value)); }
  void onCallEndReason(int callId, int status, const QByteArray& phrase) override {
    add("reason " + std::to_string(callId) + " " + std::to_string(status) + " " +
        phrase.toStdString());
  }
  void onTransferState(int callId, int state) override {
    add("transfer " + std::to_string(callId) + " " + std::to_string(state));
  }
  void onRegistrationReason(int accountId, int status, const QByteArray& reason) override {
    add("why " + std::to_string(accountId) + " " + std::to_string(status) + " " +
        reason.toStdString());
  }

  Calls events;
  // Starts true and is cleared by add if any event arrives on the thread that built the sink,
  // which is the test thread.
  std::atomic<bool> onOtherThread{true};

 private:
  void add(std::string event) {
    if (std::this_thread::get_id() == m_testThread) onOtherThread = false;
    events.push_back(std::move(event));
  }
  std::thread::id m_testThread = std::this_thread::get_id();
};

TEST_F(EngineLibraryTest, CallbacksArriveOnAnEngineThreadAndReturnOne) {
  RecordingSink sink;
  enginecallbacks::install(&sink);
  bindEverything();
  EXPECT_TRUE(fake.fireRegistration(7, 200));
  EXPECT_TRUE(fake.fireCallState(100, 5));
  EXPECT_TRUE(fake.fireIncoming(101, "sip:555@host"));
  // The digit is passed as the character '7', so the sink receives its character code, 55.
  EXPECT_TRUE(fake.fireDtmf(100, '7'));
  EXPECT_TRUE(fake.fireHoldConfirm(1));
  EXPECT_TRUE(fake.fireEndReason(100, 488, "Not Acceptable Here"));
  EXPECT_TRUE(fake.fireTransferState(100, KESTROVIA_TRANSFER_FAILED));
  EXPECT_TRUE(fake.fireRegistrationReason(7, 408, "The server's certificate is not trusted"));
  enginecallbacks::install(nullptr);
  EXPECT_TRUE(fake.fireRegistration(7, 403));  // dropped: no sink
  // Only the eight events fired while the sink was installed appear; the later 403 registration is
  // absent.
  EXPECT_EQ(sink.events,
            (Calls{"registration 7 200", "state 100 5", "incoming 101 sip:555@host", "dtmf 100 55",
                   "hold 1", "reason 100 488 Not Acceptable Here", "transfer 100 6",
                   "why 7 408 The server's certificate is not trusted"}));
  EXPECT_TRUE(sink.onOtherThread);
  // Null byte pointers for the URI, phrase and reason are accepted, and the callbacks still return
  // 1 with no sink installed.
  EXPECT_EQ(enginecallbacks::OnCallIncoming(1, nullptr), 1);
  EXPECT_EQ(enginecallbacks::OnCallEndReason(1, 0, nullptr), 1);
  EXPECT_EQ(enginecallbacks::OnRegistrationReason(1, 408, nullptr), 1);
}

TEST_F(EngineLibraryTest, CodecsAreReadInTheEngineOrder) {
  EXPECT_TRUE(engine.codecs().isEmpty()) << "before the lookup";
  bindEverything();
  fake.setCodecs("G729/8000/1 PCMU/8000/1 opus/48000/2");
  // The fake's space-separated list comes back as three names, in the same order.
  EXPECT_EQ(engine.codecs(), QStringList({"G729/8000/1", "PCMU/8000/1", "opus/48000/2"}));
  // A name longer than the buffer is skipped, not cut.
  fake.setCodecs((std::string(200, 'x') + " PCMA/8000/1").c_str());
  EXPECT_EQ(engine.codecs(), QStringList{"PCMA/8000/1"});
}

}  // namespace
