// Click-to-call links read into the number the dialler takes, and the
// command line around them.
#include <gtest/gtest.h>

#include "app/CallLink.h"
#include "app/CommandLine.h"

namespace {

// Refusal texts for a link with no usable number, or with more than 25 characters once read.
const char* const kNoNumber = "Please enter destination phone number";
const char* const kTooLong = "You can enter upto 25 digits";

struct LinkCase {
  const char* link;
  const char* number;   // "" when refused
  const char* refusal;  // "" when accepted
};

class CallLinkRead : public ::testing::TestWithParam<LinkCase> {};

// A result counts as accepted exactly when it carries a number; the table gives refused links an
// empty number.
TEST_P(CallLinkRead, GivesTheNumberOrRefuses) {
  const CallLink::Result result = CallLink::read(QString::fromUtf8(GetParam().link));
  EXPECT_EQ(result.number, QString::fromUtf8(GetParam().number));
  EXPECT_EQ(result.refusal, QString::fromUtf8(GetParam().refusal));
  EXPECT_EQ(result.accepted(), *GetParam().number != '\0');
}

// sip and sips, in any case, yield the user part before any ":", "@" or ";", after trimming
// surrounding spaces. tel drops spaces, dashes, brackets, dots, percent-encoded spaces and
// parameters, keeps * and #, and turns a leading + into 00. So + with 24 digits becomes 26
// characters and is too long. Letters, a + inside, an empty user part, an encoded line break,
// other schemes and bare numbers all get the no-number refusal.
INSTANTIATE_TEST_SUITE_P(
    Links, CallLinkRead,
    ::testing::Values(
        LinkCase{"sip:2001@example.org", "2001", ""}, LinkCase{"sip:2001", "2001", ""},
        LinkCase{"SIP:2001;transport=tcp", "2001", ""},
        LinkCase{"sips:2001@example.org;transport=tls", "2001", ""},
        LinkCase{"sip:2001:secret@example.org", "2001", ""}, LinkCase{"  sip:2000  ", "2000", ""},
        LinkCase{"tel:+49 30 1234", "0049301234", ""},
        LinkCase{"tel:+49-30-(1234).5", "00493012345", ""},
        LinkCase{"tel:+49%2030%201234", "0049301234", ""},
        LinkCase{"tel:1234;phone-context=example.org", "1234", ""},
        LinkCase{"tel:*100#", "*100#", ""},
        LinkCase{"tel:1234567890123456789012345", "1234567890123456789012345", ""},
        LinkCase{"tel:12345678901234567890123456", "", kTooLong},
        LinkCase{"tel:+493012345678901234567890", "", kTooLong},
        LinkCase{"sip:alice@example.org", "", kNoNumber},
        LinkCase{"sip:20a1@example.org", "", kNoNumber}, LinkCase{"tel:12+34", "", kNoNumber},
        LinkCase{"sip:example.org", "", kNoNumber}, LinkCase{"sip:@example.org", "", kNoNumber},
        LinkCase{"sip:%32%30%30%31%0A@example.org", "", kNoNumber},
        LinkCase{"http://example.org/2001", "", kNoNumber},
        LinkCase{"mailto:2001@example.org", "", kNoNumber}, LinkCase{"callto:2001", "", kNoNumber},
        LinkCase{"2001", "", kNoNumber}, LinkCase{"", "", kNoNumber},
        LinkCase{"tel:", "", kNoNumber}));

struct CommandCase {
  QStringList arguments;
  CommandLine::Action action;
  const char* link;
};

class CommandLineRead : public ::testing::TestWithParam<CommandCase> {};

TEST_P(CommandLineRead, FindsTheActionAndTheLink) {
  const CommandLine command = CommandLine::read(GetParam().arguments);
  EXPECT_EQ(command.action(), GetParam().action);
  EXPECT_EQ(command.link(), QString::fromUtf8(GetParam().link));
}

// Plain arguments are joined with spaces into the link, and unknown options are skipped. A help or
// version option anywhere drops the link, and the first such option decides which.
INSTANTIATE_TEST_SUITE_P(
    Arguments, CommandLineRead,
    ::testing::Values(
        CommandCase{{}, CommandLine::Action::Run, ""},
        CommandCase{{"sip:2000"}, CommandLine::Action::Run, "sip:2000"},
        CommandCase{{"tel:+49", "30", "1234"}, CommandLine::Action::Run, "tel:+49 30 1234"},
        CommandCase{{"--unknown-to-us", "sip:2000"}, CommandLine::Action::Run, "sip:2000"},
        CommandCase{{"--help"}, CommandLine::Action::PrintHelp, ""},
        CommandCase{{"sip:2000", "-h"}, CommandLine::Action::PrintHelp, ""},
        CommandCase{{"--version"}, CommandLine::Action::PrintVersion, ""},
        CommandCase{{"-v", "--help"}, CommandLine::Action::PrintVersion, ""}));

}  // namespace
