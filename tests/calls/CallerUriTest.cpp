// The caller's number comes from the remote address the engine reports,
// which the caller writes: only the user part may come through, and only
// what can be dialled.

#include <gtest/gtest.h>

#include "calls/CallerUri.h"

namespace {

struct UriCase {
  const char* remote;
  const char* userPart;
  const char* number;
};

class CallerUriTest : public ::testing::TestWithParam<UriCase> {};

TEST_P(CallerUriTest, TakesTheUserPartAndKeepsWhatCanBeDialled) {
  const QString remote = QString::fromUtf8(GetParam().remote);
  EXPECT_EQ(CallerUri::userPart(remote), QString::fromUtf8(GetParam().userPart));
  EXPECT_EQ(CallerUri::number(remote), QString::fromUtf8(GetParam().number));
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, CallerUriTest,
    ::testing::Values(
        UriCase{"sip:5551234@sip.example", "5551234", "5551234"},
        UriCase{"sips:5551234@sip.example:5061;transport=tls", "5551234", "5551234"},
        UriCase{"SIP:777@host", "777", "777"}, UriCase{"\"Bob\" <sip:200@host>", "200", "200"},
        UriCase{"Bob Smith <sip:201@host;transport=udp>;tag=abc", "201", "201"},
        UriCase{"<sip:202@host>", "202", "202"}, UriCase{"sip:203@host;tag=x", "203", "203"},
        // The display name is the caller's: markup and address look-alikes in it count for nothing.
        UriCase{"\"a:<img src=/dev/zero>\" <sip:6666@127.0.0.1>", "6666", "6666"},
        UriCase{"\"a:<h1><font color=red>SPOOFED</font></h1>\" <sip:6666@h>", "6666", "6666"},
        UriCase{"\"sip:9999@evil\" <sip:6666@h>", "6666", "6666"},
        UriCase{"\"q\\\"<sip:1@h>\" <sip:6666@h>", "6666", "6666"},
        UriCase{"sip:+49%2030%201234@host", "+49 30 1234", "+49301234"},
        UriCase{"<sip:+1-212-555-0101;phone-context=example.com@host;user=phone>",
                "+1-212-555-0101", "+12125550101"},
        UriCase{"sip:100:secret@host", "100", "100"},
        UriCase{"tel:+44-20-7946-0000;ext=12", "+44-20-7946-0000", "+442079460000"},
        UriCase{"sip:*86#@host", "*86#", "*86#"}, UriCase{"sip:alice@host", "alice", ""},
        UriCase{"sip:12+34@host", "12+34", "1234"},
        UriCase{"sip:%3Cb%3E123%3C%2Fb%3E@host", "<b>123</b>", "123"},
        // No user part, or no address we know.
        UriCase{"sip:5551234", "", ""}, UriCase{"sip:@host", "", ""},
        UriCase{"5551234@sip.example", "", ""}, UriCase{"http://1@host", "", ""},
        UriCase{"x@y:300@host", "", ""}, UriCase{"\"unclosed <sip:1@h>", "", ""},
        UriCase{"\"name\" <sip:1@h", "", ""}, UriCase{"", "", ""}));

TEST(CallerUri, AVeryLongUserPartIsCutToTheLongestNumber) {
  const QString digits(100000, u'7');
  const QString number = CallerUri::number(QStringLiteral("sip:") + digits + QStringLiteral("@h"));
  EXPECT_EQ(number, QString(CallerUri::kMaxNumberLength, u'7'));
}

}  // namespace
