// The start script as a user runs it, with sandbox/check-call as the
// program: every part comes up on the ports asked for, the demo peer answers
// a real call from a second engine, the call is recorded, and nothing the
// script started outlives it.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "SandboxHarness.h"

namespace {

using namespace std::chrono_literals;

TEST(StartScriptTest, DemoPeerAnswersACheckCallAndEverythingStopsAfter) {
  // A build folder of its own, for the databases and logs; its bin is the
  // real one.
  TempFolder build;
  std::filesystem::create_directory_symlink(KESTROVIA_BIN_DIR, build.file("bin"));
  const int sipPort = freeUdpPort();
  const int provisioningPort = freeTcpPort();
  const int webPort = freeTcpPort();
  ChildProcess script(
      {"env", "KESTROVIA_SIP_PORT=" + std::to_string(sipPort),
       "KESTROVIA_SIP_TLS_PORT=" + std::to_string(freeTcpPort()),
       "KESTROVIA_PROVISIONING_PORT=" + std::to_string(provisioningPort),
       "KESTROVIA_WEB_PORT=" + std::to_string(webPort), KESTROVIA_SANDBOX_FOLDER "/start",
       build.path(), "--", KESTROVIA_SANDBOX_FOLDER "/check-call", build.path()},
      build.file("start.log"));

  ASSERT_TRUE(waitUntil([&] { return !script.running(); }, 60s)) << script.log();
  EXPECT_EQ(script.exitCode(), 0) << script.log();
  EXPECT_NE(script.log().find("Number 2000 answers every call and plays back what you say."),
            std::string::npos)
      << script.log();
  EXPECT_NE(
      script.log().find("check-call: recorded (caller | callee | start | seconds): 1001 | 2000"),
      std::string::npos)
      << script.log();
  EXPECT_FALSE(sipServerAnswers(sipPort, 200)) << "Kamailio still runs";
  EXPECT_TRUE(tcpPortFree(provisioningPort)) << "the operator service still runs";
  EXPECT_TRUE(tcpPortFree(webPort));
  EXPECT_EQ(processesMentioning(build.path()), std::vector<std::string>{});
}

// With encryption provisioned, 1004 signs in over TLS and calls the demo
// peer with SRTP; openssl, trusting only the CA the script made, verifies
// the TLS listener first.
TEST(StartScriptTest, TlsAccountCallsTheDemoPeerOverAVerifiedListener) {
  TempFolder build;
  std::filesystem::create_directory_symlink(KESTROVIA_BIN_DIR, build.file("bin"));
  const int sipPort = freeUdpPort();
  const int tlsPort = freeTcpPort();
  const std::string program =
      "openssl s_client -brief -connect 127.0.0.1:$1 -CAfile $2/sandbox/tls/ca.pem "
      "-verify_return_error -verify_ip 127.0.0.1 </dev/null && exec $3 $2 --tls";
  ChildProcess script(
      {"env", "KESTROVIA_SIP_PORT=" + std::to_string(sipPort),
       "KESTROVIA_SIP_TLS_PORT=" + std::to_string(tlsPort),
       "KESTROVIA_PROVISIONING_PORT=" + std::to_string(freeTcpPort()),
       "KESTROVIA_WEB_PORT=" + std::to_string(freeTcpPort()), "KESTROVIA_SANDBOX_VPN=on",
       KESTROVIA_SANDBOX_FOLDER "/start", build.path(), "--", "sh", "-c", program, "sh",
       std::to_string(tlsPort), build.path(), KESTROVIA_SANDBOX_FOLDER "/check-call"},
      build.file("start.log"));

  ASSERT_TRUE(waitUntil([&] { return !script.running(); }, 60s)) << script.log();
  EXPECT_EQ(script.exitCode(), 0) << script.log();
  EXPECT_NE(script.log().find("Verification: OK"), std::string::npos) << script.log();
  EXPECT_NE(
      script.log().find("check-call: recorded (caller | callee | start | seconds): 1004 | 2000"),
      std::string::npos)
      << script.log();
  EXPECT_TRUE(tcpPortFree(tlsPort)) << "Kamailio still listens for TLS";
  EXPECT_EQ(processesMentioning(build.path()), std::vector<std::string>{});
}

}  // namespace
