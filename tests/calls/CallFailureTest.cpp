/*
 * Checks callFailureText against a table of status codes and reason phrases, one test per row. The
 * rows show the status dropped when it is 0, the phrase dropped when it is empty, and no text at
 * all when both are missing; markup such as <b> passes through unchanged.
 */
#include <gtest/gtest.h>

#include "calls/CallFailure.h"

namespace {

struct FailureCase {
  int status;
  const char* phrase;
  const char* shown;
};

class CallFailureText : public ::testing::TestWithParam<FailureCase> {};

TEST_P(CallFailureText, ShowsStatusAndAPrintablePhrase) {
  const FailureCase& c = GetParam();
  EXPECT_EQ(callFailureText(c.status, QString::fromUtf8(c.phrase)), QString::fromUtf8(c.shown));
}

// The 603 row shows CR, LF and tab turned into spaces, with the run collapsed to one space and the
// trailing one trimmed. The last row shows the phrase cut to 64 characters, giving 81 in all after
// the 17-character "Call failed: 500 " prefix.
INSTANTIATE_TEST_SUITE_P(
    Table, CallFailureText,
    ::testing::Values(
        FailureCase{488, "Not Acceptable Here", "Call failed: 488 Not Acceptable Here"},
        FailureCase{486, "", "Call failed: 486"},
        FailureCase{0, "No answer from the server", "Call failed: No answer from the server"},
        FailureCase{0, "", ""},
        FailureCase{603, "Decline\r\nX-Injected: 1\t", "Call failed: 603 Decline X-Injected: 1"},
        FailureCase{404, "<b>Not</b> Found", "Call failed: 404 <b>Not</b> Found"},
        FailureCase{500,
                    "Server Internal Error Server Internal Error Server Internal "
                    "Error Server Internal Error",
                    "Call failed: 500 Server Internal Error Server Internal Error "
                    "Server Internal Erro"}));

}  // namespace
