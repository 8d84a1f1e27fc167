// A real call through the sandbox: the demo peer (our engine in its own
// process) registers as one demo subscriber, this process loads the engine
// library as another and calls it; after hang-up the call shows in the
// operator's call records and the caller's credit has fallen.

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <thread>

#include "SandboxHarness.h"
#include "SoftphoneWire.h"
#include "kestrovia/engine_api.h"

namespace {

std::atomic<int> g_registrationStatus{0};
std::atomic<int> g_callState{0};

int onRegistration(int, int sipStatus) {
  g_registrationStatus = sipStatus;
  return 1;
}
int onCallState(int, int callState) {
  g_callState = callState;
  return 1;
}
int onIncoming(int, const char*) { return 1; }
int onDtmf(int, int) { return 1; }
int onHoldConfirm(int) { return 1; }

template <typename Function>
Function entry(void* library, const char* name) {
  auto function = reinterpret_cast<Function>(dlsym(library, name));
  if (!function) throw std::runtime_error(std::string("engine has no ") + name);
  return function;
}

class EngineCallTest : public testing::Test {
 protected:
  void SetUp() override {
    if (access(KESTROVIA_ENGINE_LIBRARY, R_OK) != 0) {
      GTEST_SKIP() << KESTROVIA_ENGINE_LIBRARY
                   << " is not built: the engine call runs once the engine library is in the build";
    }
    m_sandbox = std::make_unique<Sandbox>();
    std::string sipPort = std::to_string(m_sandbox->sipPort());
    m_peer = std::make_unique<ChildProcess>(
        std::vector<std::string>{KESTROVIA_DEMO_PEER, "--library", KESTROVIA_ENGINE_LIBRARY,
                                 "--sip-port", sipPort, "--user", "1002", "--password", "demo1002"},
        m_sandbox->folder().file("peer.log"),
        std::filesystem::path(KESTROVIA_ENGINE_LIBRARY).parent_path());
    ASSERT_TRUE(waitUntil([this] { return m_peer->log().find("registered") != std::string::npos; },
                          std::chrono::seconds(15)))
        << m_peer->log();
  }

  void TearDown() override {
    if (m_shutdown) m_shutdown();
    if (m_peer) m_peer->stop();
  }

  // The calls the softphone makes at start-up with a sandbox configuration.
  int registerAs(const std::string& userName, const std::string& password) {
    void* library = dlopen(KESTROVIA_ENGINE_LIBRARY, RTLD_NOW);
    if (!library) throw std::runtime_error(dlerror());
    entry<onRegStateCallback_fn>(library, "onRegStateCallback")(onRegistration);
    entry<dll_init_fn>(library, "dll_init")(4, 0);
    entry<dll_setSIPEncryptionConfiguration2_fn>(library, "dll_setSIPEncryptionConfiguration2")(0,
                                                                                                "");
    entry<dll_setRTPEncryptionConfiguration_fn>(library, "dll_setRTPEncryptionConfiguration")(
        0, 0, 0, 0, 0, 0, 0);
    std::string uri = "sip:" + userName + "@127.0.0.1:" + std::to_string(m_sandbox->sipPort());
    int accountId = entry<dll_registerAccount_fn>(library, "dll_registerAccount")(
        uri.c_str(), uri.c_str(), "*", userName.c_str(), password.c_str(), nullptr, 1, 300, 0, 30);
    entry<onCallStateCallback_fn>(library, "onCallStateCallback")(onCallState);
    entry<onCallIncoming_fn>(library, "onCallIncoming")(onIncoming);
    entry<onDtmfDigitCallback_fn>(library, "onDtmfDigitCallback")(onDtmf);
    entry<onCallHoldConfirmCallback_fn>(library, "onCallHoldConfirmCallback")(onHoldConfirm);
    m_makeCall = entry<dll_makeCall_fn>(library, "dll_makeCall");
    m_releaseCall = entry<dll_releaseCall_fn>(library, "dll_releaseCall");
    m_shutdown = entry<dll_shutdown_fn>(library, "dll_shutdown");
    return accountId;
  }

  std::string web(const std::string& pathAndQuery) {
    auto reply = getLikeSoftphone(m_sandbox->operatorServer().webPort(), pathAndQuery);
    return reply ? reply->body : "";
  }

  std::unique_ptr<Sandbox> m_sandbox;
  std::unique_ptr<ChildProcess> m_peer;
  dll_makeCall_fn m_makeCall = nullptr;
  dll_releaseCall_fn m_releaseCall = nullptr;
  dll_shutdown_fn m_shutdown = nullptr;
};

TEST_F(EngineCallTest, CallBetweenTwoSubscribersIsRecordedAndBilled) {
  int accountId = registerAs("1001", "demo1001");
  ASSERT_TRUE(waitUntil([] { return g_registrationStatus == 200; }, std::chrono::seconds(10)))
      << "registration status " << g_registrationStatus;

  std::string callee = "sip:1002@127.0.0.1:" + std::to_string(m_sandbox->sipPort());
  int callId = m_makeCall(accountId, callee.c_str());
  ASSERT_TRUE(
      waitUntil([] { return g_callState == KESTROVIA_CALL_CONNECTED; }, std::chrono::seconds(15)))
      << "call state " << g_callState << "\n"
      << m_peer->log();
  // A call is billed by the started minute; it only needs to last.
  std::this_thread::sleep_for(std::chrono::milliseconds(1200));
  m_releaseCall(callId);
  ASSERT_TRUE(waitUntil([] { return g_callState == KESTROVIA_CALL_DISCONNECTED; },
                        std::chrono::seconds(10)));

  std::string calls;
  ASSERT_TRUE(waitUntil(
      [&] {
        calls = web("/softphoneRequest.jsp?actionId=retrieveLastCalls&subscriberId=1001");
        return calls.find("<endtime>2") != std::string::npos;
      },
      std::chrono::seconds(5)))
      << calls << m_sandbox->kamailioLog();
  EXPECT_EQ(extractTag(calls, "originaldestinationalias"), "1002");
  EXPECT_EQ(extractTag(web("/callRecords.jsp?subscriberId=1001"), "number"), "1002");
  auto balance = postLikeSoftphone(m_sandbox->operatorServer().provisioningPort(),
                                   "sunzwnux=00-00-00-00-00-00&vmyyehkq=1.0.7&xyhttbhv=1001"
                                   "&znwdgagf=demo1001&tvnxsvts=balancer");
  ASSERT_TRUE(balance);
  EXPECT_EQ(balance->body, "prepaid#9.90");
}

}  // namespace
