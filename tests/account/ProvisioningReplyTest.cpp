/*
 * Tests the provisioning reply reader. readNumber turns text into an int, parseReply pulls each
 * tagged value out of a reply into a ProvisioningResult, and planEncryption maps that result to an
 * EncryptionPlan. parseReply cuts the reply at certain tags before reading later ones, and where
 * it cuts depends on the ReplyPath. As a result, tags standing earlier than expected read as empty
 * or zero.
 */
#include <gtest/gtest.h>

#include "QtPrinting.h"
#include "account/ProvisioningEncryption.h"
#include "account/ProvisioningReply.h"

namespace {

using provisioning::parseReply;
using provisioning::readNumber;
using provisioning::ReplyPath;

struct NumberCase {
  const char* text;
  int value;
};

class ReadNumberTest : public testing::TestWithParam<NumberCase> {};

// Leading whitespace is skipped, a sign must touch the digits, and reading stops at the first
// non-digit. Out-of-range values clamp. "- 8" gives 0, "3.9" gives 3, and twenty nines give
// 2147483647.
TEST_P(ReadNumberTest, FollowsTheCLibraryRule) {
  EXPECT_EQ(readNumber(QString::fromUtf8(GetParam().text)), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(Texts, ReadNumberTest,
                         testing::Values(NumberCase{"123", 123}, NumberCase{"", 0},
                                         NumberCase{"abc", 0}, NumberCase{"  \t\r\n42x", 42},
                                         NumberCase{"-17", -17}, NumberCase{"+8", 8},
                                         NumberCase{"- 8", 0}, NumberCase{"0012", 12},
                                         NumberCase{"12 34", 12}, NumberCase{"3.9", 3},
                                         NumberCase{"2147483647", 2147483647},
                                         NumberCase{"99999999999999999999", 2147483647},
                                         NumberCase{"-99999999999999999999", -2147483647 - 1},
                                         NumberCase{"\xd9\xa3", 0}));

// Every tag in the order the service sends them.
const QString kReply = QStringLiteral(
    "<ip>10.0.0.1:5060</ip><registrarip>sip.example</registrarip><header>Hello</header>"
    "<footer>Bye</footer><myaccounts>http://h/cdr?u=u1s1er</myaccounts><oldkey>AbC9</oldkey>"
    "<newkey>123-456-789</newkey><vpn>on</vpn><prefix>011-022-033</prefix><size>4</size>"
    "<rereg>300</rereg><sprt>5062</sprt><keep>25</keep><rtrp>7</rtrp>"
    "<email>help@example.com</email>");

// When tags come in service order, both paths read every value. The old key is kept as text and as
// bytes. The new key's dash count is kept beside its three numbers, and keep is kept as text and
// as a number.
TEST(ProvisioningReply, ReadsEveryValue) {
  for (const ReplyPath path : {ReplyPath::SignInWindow, ReplyPath::EngineStartUp}) {
    const ProvisioningResult r = parseReply(kReply, path);
    EXPECT_EQ(r.proxyAddress, QStringLiteral("10.0.0.1:5060"));
    EXPECT_EQ(r.registrar, QStringLiteral("sip.example"));
    EXPECT_EQ(r.headerText, QStringLiteral("Hello"));
    EXPECT_EQ(r.footerText, QStringLiteral("Bye"));
    EXPECT_EQ(r.callRecordsUrl, QStringLiteral("http://h/cdr?u=u1s1er"));
    EXPECT_EQ(r.oldKey, QStringLiteral("AbC9"));
    EXPECT_EQ(r.oldKeyBytes, "AbC9");
    EXPECT_EQ(r.newKeyDashes, 2);
    EXPECT_EQ(r.keyNumbers, (std::array<int, 3>{123, 456, 789}));
    EXPECT_TRUE(r.vpnOn);
    EXPECT_EQ(r.prefixNumbers, (std::array<int, 3>{11, 22, 33}));
    EXPECT_EQ(r.size, 4);
    EXPECT_EQ(r.rereg, 300);
    EXPECT_EQ(r.sprt, 5062);
    EXPECT_EQ(r.keep, QStringLiteral("25"));
    EXPECT_EQ(r.keepNumber, 25);
    EXPECT_EQ(r.rtrp, 7);
    EXPECT_EQ(r.email, QStringLiteral("help@example.com"));
  }
}

// A reply without tags yields empty strings, false and zeros rather than a failure.
TEST(ProvisioningReply, EmptyReplyGivesEmptyTextsAndZeros) {
  const ProvisioningResult r = parseReply(QString());
  EXPECT_TRUE(r.registrar.isEmpty());
  EXPECT_FALSE(r.vpnOn);
  EXPECT_EQ(r.size, 0);
  EXPECT_EQ(r.keyNumbers, (std::array<int, 3>{}));
}

// A reply with tags moved: where a tag stands too early, the cut before it
// hides it.
struct OrderCase {
  const char* name;
  QString reply;
  ReplyPath path;
  bool vpnOn;
  int sprt;
  QString email;
};

class ProvisioningOrderTest : public testing::TestWithParam<OrderCase> {};

TEST_P(ProvisioningOrderTest, TagsBeforeTheirCutReadEmpty) {
  const OrderCase& c = GetParam();
  const ProvisioningResult r = parseReply(c.reply, c.path);
  EXPECT_EQ(r.vpnOn, c.vpnOn);
  EXPECT_EQ(r.sprt, c.sprt);
  EXPECT_EQ(r.email, c.email);
}

// On the sign-in path, vpn is read only when it follows newkey, and email only when it follows
// keep. sprt before rereg is read on the sign-in path but cut away on start-up. When the cut tags
// are absent nothing is cut, so vpn, sprt and email all read.
INSTANTIATE_TEST_SUITE_P(
    Orders, ProvisioningOrderTest,
    testing::Values(OrderCase{"TableOrder", kReply, ReplyPath::SignInWindow, true, 5062,
                              QStringLiteral("help@example.com")},
                    OrderCase{"VpnBeforeOldkey",
                              QStringLiteral("<vpn>on</vpn><oldkey>k</oldkey><newkey>off</newkey>"),
                              ReplyPath::SignInWindow, false, 0, QString()},
                    OrderCase{"VpnBetweenOldkeyAndNewkey",
                              QStringLiteral("<oldkey>k</oldkey><vpn>on</vpn><newkey>off</newkey>"),
                              ReplyPath::SignInWindow, false, 0, QString()},
                    OrderCase{"EmailBeforeKeep",
                              QStringLiteral("<email>e</email><newkey>1-2</newkey><keep>1</keep>"),
                              ReplyPath::SignInWindow, false, 0, QString()},
                    OrderCase{"SprtBeforeReregOnSignIn",
                              QStringLiteral("<newkey>off</newkey><sprt>9</sprt><rereg>1</rereg>"),
                              ReplyPath::SignInWindow, false, 9, QString()},
                    OrderCase{"SprtBeforeReregOnStartUp",
                              QStringLiteral("<newkey>off</newkey><sprt>9</sprt><rereg>1</rereg>"),
                              ReplyPath::EngineStartUp, false, 0, QString()},
                    OrderCase{"MissingCutTagsCutNothing",
                              QStringLiteral("<vpn>on</vpn><sprt>9</sprt><email>e</email>"),
                              ReplyPath::EngineStartUp, true, 9, QStringLiteral("e")}),
    [](const auto& info) { return std::string(info.param.name); });

// The old key text keeps all 121 characters, but its bytes keep only the first 99, each reduced to
// its low byte: U+0100 becomes a zero byte, followed by 98 'k' bytes.
TEST(ProvisioningReply, OldKeyKeepsTheLowByteOfAtMost99Characters) {
  const QString key = QStringLiteral("Ā") + QString(120, u'k');  // U+0100 has low byte 0
  const ProvisioningResult r =
      parseReply(QStringLiteral("<oldkey>") + key + QStringLiteral("</oldkey>"));
  EXPECT_EQ(r.oldKey, key);
  EXPECT_EQ(r.oldKeyBytes, QByteArray(1, '\0') + QByteArray(98, 'k'));
}

struct PlanCase {
  const char* name;
  const char* vpn;
  const char* newKey;
  EncryptionScheme scheme;
  std::array<int, 3> keys;
  std::array<int, 3> prefixes;
  QByteArray oldKey;
};

class EncryptionPlanTest : public testing::TestWithParam<PlanCase> {};

// Every reply carries old key secret and prefixes 101-202-303, so only newkey and vpn choose the
// plan.
TEST_P(EncryptionPlanTest, ChoosesTheConfiguration) {
  const PlanCase& c = GetParam();
  const QString reply = QStringLiteral(
                            "<oldkey>secret</oldkey><newkey>%1</newkey><vpn>%2</vpn>"
                            "<prefix>101-202-303</prefix>")
                            .arg(QString::fromUtf8(c.newKey), QString::fromUtf8(c.vpn));
  const EncryptionPlan expected{c.scheme, c.keys, c.prefixes, c.oldKey};
  EXPECT_EQ(planEncryption(parseReply(reply)), expected);
}

constexpr std::array<int, 3> kNone{};
constexpr std::array<int, 3> kPrefixes{101, 202, 303};

// vpn must be exactly "on"; otherwise the plan is Off with nothing else. With vpn on, newkey off
// gives OldKey carrying the old key bytes. One dash gives TwoKeys, two dashes give ThreeKeys, and
// no dash or three dashes give NoCall. Only the key schemes carry keys and prefixes. "1-2" still
// gives TwoKeys, but with keys {1, 0, 0}, not {1, 2, 0}.
INSTANTIATE_TEST_SUITE_P(
    Replies, EncryptionPlanTest,
    testing::Values(
        PlanCase{
            "TwoKeys", "on", "123-456", EncryptionScheme::TwoKeys, {123, 456, 0}, kPrefixes, {}},
        PlanCase{"ThreeKeys",
                 "on",
                 "123-456-789",
                 EncryptionScheme::ThreeKeys,
                 {123, 456, 789},
                 kPrefixes,
                 {}},
        PlanCase{
            "ThreeDashes", "on", "123-456-789-000", EncryptionScheme::NoCall, kNone, kNone, {}},
        PlanCase{"NoDash", "on", "123456", EncryptionScheme::NoCall, kNone, kNone, {}},
        PlanCase{"OldKey", "on", "off", EncryptionScheme::OldKey, kNone, kNone, "secret"},
        PlanCase{"UpperCaseOnIsOff", "ON", "123-456", EncryptionScheme::Off, kNone, kNone, {}},
        PlanCase{"VpnOffWhateverTheKeys", "off", "off", EncryptionScheme::Off, kNone, kNone, {}},
        PlanCase{"ShortGroups", "on", "1-2", EncryptionScheme::TwoKeys, {1, 0, 0}, kPrefixes, {}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
