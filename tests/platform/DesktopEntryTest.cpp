// The autostart entry holds the program's path, which may hold anything a
// file name can: the desktop must read back exactly that path and run
// nothing else.

#include <gtest/gtest.h>

#include "platform/DesktopEntry.h"

namespace {

// One case: the raw input and the exact escaped output, or nullptr when the function must give no
// value.
struct EntryCase {
  const char* text;
  const char* value;  // nullptr: refused
};

// Turns a case into the optional the functions return, so accepted and refused inputs compare with
// one EXPECT_EQ.
std::optional<QString> expected(const EntryCase& c) {
  if (!c.value) return std::nullopt;
  return QString::fromUtf8(c.value);
}

class ExecValue : public ::testing::TestWithParam<EntryCase> {};

TEST_P(ExecValue, QuotesAndEscapesByTheDesktopEntryRules) {
  // execValue takes a list of arguments; each case passes a single program path.
  EXPECT_EQ(DesktopEntry::execValue({QString::fromUtf8(GetParam().text)}), expected(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(
    Programs, ExecValue,
    ::testing::Values(EntryCase{"/opt/k/kestrovia", "/opt/k/kestrovia"},
                      EntryCase{"/opt/Kestrovia 1/kestrovia", "\"/opt/Kestrovia 1/kestrovia\""},
                      // Inside quotes: \" for a quote; the string rule then doubles the "\".
                      EntryCase{"/opt/a\"b", "\"/opt/a\\\\\"b\""},
                      EntryCase{"/opt/$HOME/`id`", "\"/opt/\\\\$HOME/\\\\`id\\\\`\""},
                      EntryCase{"/opt/a\\b", "\"/opt/a\\\\\\\\b\""},
                      EntryCase{"/opt/a;reboot", "\"/opt/a;reboot\""},
                      EntryCase{"/opt/100%/k", "/opt/100%%/k"},
                      EntryCase{"/opt/%u 1", "\"/opt/%%u 1\""},
                      EntryCase{"/opt/a\nExec=x", nullptr}, EntryCase{"/opt/a\rb", nullptr},
                      EntryCase{"/opt/a\tb", nullptr}, EntryCase{"/opt/a\x01", nullptr},
                      EntryCase{"/opt/a\x7f", nullptr}));

class StringValue : public ::testing::TestWithParam<EntryCase> {};

TEST_P(StringValue, EscapesBackslashesAndALeadingSpace) {
  EXPECT_EQ(DesktopEntry::stringValue(QString::fromUtf8(GetParam().text)), expected(GetParam()));
}

// For a plain string value only backslashes are doubled and a leading space becomes \s; $ and %
// pass unchanged, and a line break refuses the value.
INSTANTIATE_TEST_SUITE_P(Folders, StringValue,
                         ::testing::Values(EntryCase{"/opt/Kestrovia 1", "/opt/Kestrovia 1"},
                                           EntryCase{"/opt/a\\b", "/opt/a\\\\b"},
                                           EntryCase{" /opt", "\\s/opt"},
                                           EntryCase{"/opt/$x%", "/opt/$x%"},
                                           EntryCase{"/opt\nHidden=true", nullptr},
                                           EntryCase{"/opt\r", nullptr}));

}  // namespace
