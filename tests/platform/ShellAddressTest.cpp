// What the operator's replies may have the desktop open: web pages and a
// plain feedback address, nothing else.

#include <gtest/gtest.h>

#include "platform/ShellAddress.h"

namespace {

// One input and whether it must be accepted.
struct AddressCase {
  const char* text;
  bool accepted;
};

class WebPageTest : public ::testing::TestWithParam<AddressCase> {};

// Only whether a value comes back is checked; the streamed text names the failing case.
TEST_P(WebPageTest, OnlyHttpAndHttpsWithAHostOpen) {
  EXPECT_EQ(ShellAddress::webPage(QString::fromUtf8(GetParam().text)).has_value(),
            GetParam().accepted)
      << GetParam().text;
}

// Accepted: http or https in any letter case, with a host and an optional port, after surrounding
// whitespace is trimmed, so a trailing newline passes. Refused: other schemes, bare paths, a
// missing host or scheme, an inner space or control byte, and the empty string.
INSTANTIATE_TEST_SUITE_P(
    Addresses, WebPageTest,
    ::testing::Values(
        AddressCase{"http://operator.example/calls?user=1001", true},
        AddressCase{"https://operator.example:8443/a", true},
        AddressCase{"HTTP://127.0.0.1/account", true},
        AddressCase{"  http://operator.example/  ", true},
        AddressCase{"file:///home/u/.ssh/id_rsa", false}, AddressCase{"/home/u/.ssh/id_rsa", false},
        AddressCase{"smb://server/share", false}, AddressCase{"javascript:alert(1)", false},
        AddressCase{"mailto:a@b.example", false}, AddressCase{"ftp://operator.example/", false},
        AddressCase{"http:///path-without-host", false},
        AddressCase{"//operator.example/no-scheme", false},
        AddressCase{"http://operator.example/a b", false},
        AddressCase{"http://operator.example/\n", true},  // trimmed
        AddressCase{"http://operator.example/a\x01", false}, AddressCase{"", false}));

class EmailTest : public ::testing::TestWithParam<AddressCase> {};

// isPlainEmail and mailTo are checked on the same input, so mailTo must refuse exactly the
// addresses the check refuses.
TEST_P(EmailTest, OnlyPlainAddressesAreMailedTo) {
  const QString address = QString::fromUtf8(GetParam().text);
  EXPECT_EQ(ShellAddress::isPlainEmail(address), GetParam().accepted) << GetParam().text;
  EXPECT_EQ(ShellAddress::mailTo(address, QStringLiteral("s")).has_value(), GetParam().accepted);
}

// The refused cases cover characters that would add query parts, fragments or headers to a mailto
// address (?, &, %, #, CR LF), quotes, angle brackets, a scheme prefix, a missing or doubled @,
// leading or doubled dots, a hyphen opening a domain label, a host without a dot, and non-ASCII
// letters.
INSTANTIATE_TEST_SUITE_P(
    Addresses, EmailTest,
    ::testing::Values(AddressCase{"support@example.org", true},
                      AddressCase{"first.last+pc_feedback-1@mail.operator.example", true},
                      AddressCase{"a@b.example?attach=/home/u/.ssh/id_rsa&x=", false},
                      AddressCase{"a@b.example&cc=x@y.example", false},
                      AddressCase{"a@b.example%3Fattach", false},
                      AddressCase{"a@b.example#x", false}, AddressCase{"a b@c.example", false},
                      AddressCase{"a@b.example\r\nBcc: x@y.example", false},
                      AddressCase{"\"a\"@b.example", false}, AddressCase{"a@@b.example", false},
                      AddressCase{"a@b@c.example", false}, AddressCase{"@b.example", false},
                      AddressCase{"a@", false}, AddressCase{"a@localhost", false},
                      AddressCase{".a@b.example", false}, AddressCase{"a..b@c.example", false},
                      AddressCase{"a@-b.example", false}, AddressCase{"a@b..example", false},
                      AddressCase{"mailto:a@b.example", false}, AddressCase{"<a@b.example>", false},
                      AddressCase{"ä@b.example", false}, AddressCase{"", false}));

TEST(ShellAddress, MailToEncodesTheSubject) {
  const auto url = ShellAddress::mailTo(QStringLiteral("support@example.org"),
                                        QStringLiteral("PC Kestrovia Feedback&x=?#"));
  ASSERT_TRUE(url.has_value());
  // The subject's spaces, &, =, ? and # are percent-encoded, so it cannot end early or add fields,
  // while the address stays as given.
  EXPECT_EQ(
      url->toString(QUrl::FullyEncoded),
      QStringLiteral("mailto:support@example.org?subject=PC%20Kestrovia%20Feedback%26x%3D%3F%23"));
}

TEST(ShellAddress, AVeryLongAddressIsRefused) {
  // Every character here is otherwise allowed, so only the 300-letter length before the @ can
  // cause the refusal.
  const QString local(300, u'a');
  EXPECT_FALSE(ShellAddress::isPlainEmail(local + QStringLiteral("@b.example")));
}

}  // namespace
