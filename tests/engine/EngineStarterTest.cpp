/*
 * Runs EngineStarter::StartEngine against the fake engine, a scripted provisioning service and a
 * recording view, then checks the engine calls it makes. With a saved sign-in, it requests
 * provisioning once and binds the registration callbacks. It then initialises the engine,
 * configures encryption, registers the account, binds the call callbacks and applies codec
 * priorities. Flags in RegistrationState decide whether provisioning, initialisation and
 * registration run again after the sign-in window has already done them. The reply's vpn and key
 * fields choose which encryption entry points are called and whether registration goes through a
 * proxy.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "FakeEngineTest.h"
#include "account/RegistrationState.h"
#include "account/SessionData.h"
#include "engine/CodecPriorities.h"
#include "engine/EngineLibrary.h"
#include "engine/EngineStarter.h"
#include "platform/DataFolder.h"
#include "support/SessionFakes.h"
#include "support/TempDataHome.h"

namespace {

using Calls = std::vector<std::string>;

class RecordingStartView : public EngineStartView {
 public:
  // The view records the header and footer texts and counts how often the call records are
  // refreshed.
  void setHeaderText(const QString& text) override { header = text; }
  void setFooterText(const QString& text) override { footer = text; }
  void refreshCallRecords() override { ++refreshes; }
  QString header, footer;
  int refreshes = 0;
};

// rfind(prefix, 0) can only match at position 0, so this keeps the calls that start with prefix.
Calls matching(const Calls& calls, const std::string& prefix) {
  Calls result;
  for (const auto& call : calls)
    if (call.rfind(prefix, 0) == 0) result.push_back(call);
  return result;
}

class EngineStarterTest : public FakeEngineTest {
 protected:
  void SetUp() override {
    FakeEngineTest::SetUp();
    // Signs in as alice with password pw; the test that clears savePassword with a reloaded engine
    // expects no registration.
    session.login = {1, QString(), QStringLiteral("alice"), QStringLiteral("pw")};
  }
  Calls start() {
    // Builds a fresh starter each time over the fixture's shared state, provisioning, view and
    // session, so flags set by a test are seen and results land in session and view.
    EngineStarter starter(engine, state, provisioning, view);
    starter.StartEngine(session);
    return fake.calls();
  }

  RegistrationState state;
  ScriptedProvisioning provisioning;
  RecordingStartView view;
  SessionData session;
};

TEST_F(EngineStarterTest, SavedSignInProvisionsInitialisesAndRegistersInOrder) {
  // The engine lists three codecs; opus is named neither by the defaults nor by any file, so it
  // ends up switched off.
  fake.setCodecs("G729/8000/1 PCMU/8000/1 opus/48000/2");
  const Calls calls = start();
  EXPECT_EQ(provisioning.requests, 1);
  // With no codec file, the four defaults are applied twice: G729 at 255 and the rest at 0.
  // opus/48000/2 then follows at 0, after the call callbacks are bound and the codecs are read.
  EXPECT_EQ(calls,
            (Calls{"onRegStateCallback()", "onRegistrationReasonCallback()", "dll_init(3,5)",
                   "dll_setSIPEncryptionConfiguration2(0,)",
                   "dll_setRTPEncryptionConfiguration(0,0,0,0,0,0,0)",
                   "dll_registerAccount(sip:alice@sip.example,sip:alice@sip.example,*,"
                   "alice,pw,null,1,60,2,15)",
                   "onCallStateCallback()", "onCallIncoming()", "onDtmfDigitCallback()",
                   "onCallHoldConfirmCallback()", "onCallEndReasonCallback()",
                   "onCallTransferStateCallback()", "dll_getNumOfCodecs()", "dll_getCodec(0)",
                   "dll_getCodec(1)", "dll_getCodec(2)", "dll_setCodecPriority(G729/8000/1,255)",
                   "dll_setCodecPriority(G723/8000/1,0)", "dll_setCodecPriority(PCMU/8000/1,0)",
                   "dll_setCodecPriority(PCMA/8000/1,0)", "dll_setCodecPriority(G729/8000/1,255)",
                   "dll_setCodecPriority(G723/8000/1,0)", "dll_setCodecPriority(PCMU/8000/1,0)",
                   "dll_setCodecPriority(PCMA/8000/1,0)",
                   // The engine's codecs that the codec page shows as disabled stay off.
                   "dll_setCodecPriority(opus/48000/2,0)"}));
  // The account id 7 is the value the fake's registerAccount returns, stored in the session.
  EXPECT_EQ(session.accountId, 7);
  EXPECT_EQ(session.readyUserName, QStringLiteral("alice"));
  EXPECT_EQ(view.header, QStringLiteral("Head"));
  EXPECT_EQ(view.footer, QStringLiteral("Foot"));
  // A first start does not refresh the call records; only the re-sign-in case expects one refresh.
  EXPECT_EQ(view.refreshes, 0);
}

TEST_F(EngineStarterTest, AfterTheSignInWindowProvisionedNothingIsSentOrRegisteredAgain) {
  // The sign-in window has already provisioned and savePassword is cleared. No new request,
  // initialisation or registration may follow, but the call callbacks are still bound once.
  state.signInProvisioned = true;
  session.login.savePassword = 0;
  session.provisioningReply = provisioningReply();
  const Calls calls = start();
  EXPECT_EQ(provisioning.requests, 0);
  EXPECT_TRUE(matching(calls, "dll_init").empty());
  EXPECT_TRUE(matching(calls, "dll_registerAccount").empty());
  EXPECT_EQ(matching(calls, "onCallStateCallback").size(), 1u);
  // No request was made, so the header must come from the reply already stored in
  // session.provisioningReply.
  EXPECT_EQ(view.header, QStringLiteral("Head"));
}

TEST_F(EngineStarterTest, ReSignInProvisionsAgainWithoutRebindingTheRegistrationCallback) {
  state.signInProvisioned = true;
  // A re-sign-in with a reloaded engine provisions again, refreshes the call records once, and
  // initialises and registers once. It does not bind the registration callback again.
  state.signInReSignInMode = true;
  state.signInEngineReloaded = true;
  const Calls calls = start();
  EXPECT_EQ(provisioning.requests, 1);
  EXPECT_EQ(view.refreshes, 1);
  EXPECT_TRUE(matching(calls, "onRegStateCallback").empty());
  EXPECT_EQ(matching(calls, "dll_init").size(), 1u);
  EXPECT_EQ(matching(calls, "dll_registerAccount").size(), 1u);
}

TEST_F(EngineStarterTest, ReloadedEngineWithoutSavedPasswordProvisionsButDoesNotRegister) {
  session.login.savePassword = 0;
  state.signInEngineReloaded = true;
  const Calls calls = start();
  EXPECT_EQ(provisioning.requests, 1);
  EXPECT_EQ(matching(calls, "dll_init").size(), 1u);
  EXPECT_TRUE(matching(calls, "dll_registerAccount").empty());
}

TEST_F(EngineStarterTest, FailedExchangeLeavesEmptyValuesAndNeverCrashes) {
  // With no scripted reply, the exchange fails; the stale reply stored in the session must be
  // cleared, not reused.
  provisioning.reply.reset();
  session.provisioningReply = QStringLiteral("<ip>stale</ip>");
  const Calls calls = start();
  EXPECT_TRUE(session.provisioningReply.isEmpty());
  EXPECT_EQ(matching(calls, "dll_registerAccount"),
            Calls{"dll_registerAccount(sip:alice@,sip:alice@,*,alice,pw,null,1,0,0,0)"});
  EXPECT_EQ(matching(calls, "dll_init"), Calls{"dll_init(0,0)"});
}

struct EncryptionCase {
  const char* name;
  const char* vpn;
  const char* newKey;
  Calls expected;
};

class EngineStarterEncryption : public EngineStarterTest,
                                public ::testing::WithParamInterface<EncryptionCase> {};

TEST_P(EngineStarterEncryption, ConfiguresTheSchemeTheReplyChooses) {
  // Each case fills only the vpn, new key and prefix fields of the reply.
  ReplyValues values;
  values.vpn = QString::fromUtf8(GetParam().vpn);
  values.newKey = QString::fromUtf8(GetParam().newKey);
  values.prefix = QStringLiteral("111-222-333");
  provisioning.reply = provisioningReply(values);
  const Calls calls = start();
  Calls encryption;
  for (const auto& call : calls)
    if (call.find("Encryption") != std::string::npos) encryption.push_back(call);
  EXPECT_EQ(encryption, GetParam().expected);
  const bool proxied = !matching(calls,
                                 "dll_registerAccount(sip:alice@sip.example,sip:alice@sip."
                                 "example,*,alice,pw,sip:10.0.0.1,")
                            .empty();
  EXPECT_EQ(proxied, std::string(GetParam().vpn) == "on");
}

// Any vpn other than lowercase "on" switches both encryptions off. A three-part new key calls the
// new entry points, a two-part key the older ones, and four parts produces no encryption call. A
// new key of "off" falls back to the old key. Key 123-456-789 is passed as 456,123,789, and prefix
// 111-222-333 reaches RTP as 222,333,111.
INSTANTIATE_TEST_SUITE_P(
    Schemes, EngineStarterEncryption,
    ::testing::Values(
        EncryptionCase{"VpnOff",
                       "off",
                       "123-456-789",
                       {"dll_setSIPEncryptionConfiguration2(0,)",
                        "dll_setRTPEncryptionConfiguration(0,0,0,0,0,0,0)"}},
        EncryptionCase{"VpnUpperCaseIsOff",
                       "ON",
                       "123-456",
                       {"dll_setSIPEncryptionConfiguration2(0,)",
                        "dll_setRTPEncryptionConfiguration(0,0,0,0,0,0,0)"}},
        EncryptionCase{"ThreeKeys",
                       "on",
                       "123-456-789",
                       {"dll_new_setSIPEncryptionConfiguration(1,456,123,789)",
                        "dll_set_new_RTPEncryptionConfiguration(1,456,123,789,1,222,333,111)"}},
        EncryptionCase{"TwoKeys",
                       "on",
                       "123-456",
                       {"dll_setSIPEncryptionConfiguration(1,456,123)",
                        "dll_setRTPEncryptionConfiguration(1,456,123,1,222,333,111)"}},
        EncryptionCase{"ThreeDashesNoCall", "on", "1-2-3-4", {}},
        EncryptionCase{"OldKey",
                       "on",
                       "off",
                       {"dll_setRTPEncryptionConfiguration(0,0,0,0,0,0,0)",
                        "dll_setSIPEncryptionConfiguration2(1,oldsecret)",
                        "dll_setRTPEncryptionConfiguration2(1,oldsecret)"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EngineStarterTest, LongOldKeyIsCutToNinetyNineBytes) {
  ReplyValues values;
  values.vpn = QStringLiteral("on");
  // A 300-character old key must reach the engine cut to its first 99 bytes.
  values.oldKey = QString(300, QLatin1Char('k'));
  provisioning.reply = provisioningReply(values);
  const Calls calls = start();
  EXPECT_EQ(matching(calls, "dll_setSIPEncryptionConfiguration2"),
            Calls{"dll_setSIPEncryptionConfiguration2(1," + std::string(99, 'k') + ")"});
}

TEST_F(EngineStarterTest, CodecFileOrderReachesTheEngine) {
  // Writes the codec file at the path datafolder gives for kCodecFile, with the same encoding that
  // decode reads back.
  QFile file(datafolder::filePath(datafolder::kCodecFile));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(codecpriorities::encode({{"PCMU/8000/1", "PCMA/8000/1"}, {"G729/8000/1"}}));
  file.close();
  const Calls calls = start();
  const Calls codecs = matching(calls, "dll_setCodecPriority");
  // Seven priority calls: the four defaults first, then the file's three codecs; no engine codecs
  // are set, so nothing else is switched off.
  ASSERT_EQ(codecs.size(), 7u);
  // After the defaults, the enabled codecs get 255 and 254 in file order and the disabled G729
  // gets 0.
  EXPECT_EQ(Calls(codecs.begin() + 4, codecs.end()),
            (Calls{"dll_setCodecPriority(PCMU/8000/1,255)", "dll_setCodecPriority(PCMA/8000/1,254)",
                   "dll_setCodecPriority(G729/8000/1,0)"}));
}

}  // namespace
