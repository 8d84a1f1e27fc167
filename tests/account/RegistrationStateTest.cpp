/*
 * Tests decideRegistration, which maps a SIP status code and RegistrationState flags to a
 * RegistrationOutcome of effect, text and follow-up flags, updating the state as it goes.
 * noteFailureReason stores a reason that the next 408 consumes. startAccountRegistration prepares
 * the state for a new sign-in. Because each decision changes the state, several tests feed a
 * sequence of codes into one state and check how later outcomes differ.
 */
#include <gtest/gtest.h>

#include "account/RegistrationState.h"

namespace {

// Bit flags combined with | so one table column describes a state; stateIn sets one
// RegistrationState field per bit.
enum Mode : unsigned {
  kNone = 0,
  kInitialised = 1,
  kSaved = 2,
  kReloaded = 4,
  kPending = 8,
  kConfirmed = 16,  // the sign-in's account has registered
};

struct Case {
  const char* name;
  unsigned mode;
  int status;
  RegistrationEffect effect;
  const char* text;
};

RegistrationState stateIn(unsigned mode) {
  RegistrationState state;
  state.mainWindowInitialised = mode & kInitialised;
  state.startedFromSavedLogin = mode & kSaved;
  state.signInEngineReloaded = mode & kReloaded;
  state.reSignInPending = mode & kPending;
  state.accountConfirmed = mode & kConfirmed;
  return state;
}

class RegistrationDecision : public ::testing::TestWithParam<Case> {};

TEST_P(RegistrationDecision, EffectAndTextFollowTheModeAndCode) {
  const Case& c = GetParam();
  RegistrationState state = stateIn(c.mode);
  const RegistrationOutcome outcome = decideRegistration(state, c.status);
  EXPECT_EQ(outcome.effect, c.effect);
  EXPECT_EQ(outcome.text, QString::fromUtf8(c.text));
  EXPECT_EQ(outcome.sipStatus, c.status);
}

// Fatal texts shared by ending the program and refusing a re-sign-in; the line break puts the
// support request on its own line.
const char* kWrongFatal = "Wrong Username/Password \nPlease contact support team";
const char* kTimeoutFatal = "Request Timedout \nPlease contact support team";

// For 403 and 408, mainWindowInitialised wins and ends the program with a fatal text. Without it,
// signInEngineReloaded gives a silent AttemptFailed, reSignInPending gives ReSignInRefused with
// the fatal text, and with no flag the sign-in window gets a short text. 401 and 404 refuse the
// sign-in even in the main window, and 500 and 100 have no effect. A confirmed account turns a 408
// into Offline, but a 403, or a 408 with a new sign-in pending, still ends the program.
INSTANTIATE_TEST_SUITE_P(
    Codes, RegistrationDecision,
    ::testing::Values(
        Case{"Ok", kNone, 200, RegistrationEffect::Registered, ""},
        Case{"ForbiddenInMainWindow", kInitialised | kReloaded | kPending, 403,
             RegistrationEffect::EndProgram, kWrongFatal},
        Case{"TimeoutInMainWindow", kInitialised, 408, RegistrationEffect::EndProgram,
             kTimeoutFatal},
        Case{"ForbiddenAfterReload", kReloaded | kPending, 403, RegistrationEffect::AttemptFailed,
             ""},
        Case{"ForbiddenWhileReSignInPending", kPending, 403, RegistrationEffect::ReSignInRefused,
             kWrongFatal},
        Case{"TimeoutWhileReSignInPending", kPending, 408, RegistrationEffect::ReSignInRefused,
             kTimeoutFatal},
        Case{"ForbiddenInSignIn", kNone, 403, RegistrationEffect::SignInRefused,
             "Wrong Username/Password"},
        Case{"TimeoutInSignIn", kNone, 408, RegistrationEffect::SignInRefused, "Request Timeout"},
        Case{"Unauthorized", kInitialised, 401, RegistrationEffect::SignInRefused,
             "Wrong Username/Password"},
        Case{"NotFound", kInitialised, 404, RegistrationEffect::SignInRefused, "User Not Found"},
        Case{"OtherCode", kInitialised, 500, RegistrationEffect::None, ""},
        Case{"Provisional", kNone, 100, RegistrationEffect::None, ""},
        // A refresh that goes unanswered once the account has registered.
        Case{"TimeoutAfterRegistration", kInitialised | kConfirmed, 408,
             RegistrationEffect::Offline, "Offline, reconnecting..."},
        Case{"ForbiddenAfterRegistration", kInitialised | kConfirmed, 403,
             RegistrationEffect::EndProgram, kWrongFatal},
        Case{"TimeoutOfANewSignInAfterRegistration", kInitialised | kConfirmed | kPending, 408,
             RegistrationEffect::EndProgram, kTimeoutFatal}),
    [](const auto& info) { return std::string(info.param.name); });

// The engine's reason for a failed TLS connection goes with the 408 that
// follows it, wherever that 408 is shown, and only with that one.
class ReasonedTimeout : public ::testing::TestWithParam<Case> {};

// The reason is used by the first 408 after it is noted and cleared by that use, so the second 408
// mentions no certificate.
TEST_P(ReasonedTimeout, ShowsTheReasonOnce) {
  const Case& c = GetParam();
  RegistrationState state = stateIn(c.mode);
  noteFailureReason(state, "The server's certificate is not trusted");
  const RegistrationOutcome outcome = decideRegistration(state, 408);
  EXPECT_EQ(outcome.effect, c.effect);
  EXPECT_EQ(outcome.text, QString::fromUtf8(c.text));
  const RegistrationOutcome next = decideRegistration(state, 408);
  EXPECT_FALSE(next.text.contains(QStringLiteral("certificate"))) << next.text.toStdString();
}

// In the sign-in window the reason replaces the short timeout text. In the fatal text it goes on
// its own line between the timeout line and the support line.
INSTANTIATE_TEST_SUITE_P(
    Modes, ReasonedTimeout,
    ::testing::Values(
        Case{"SignIn", kNone, 408, RegistrationEffect::SignInRefused,
             "The server's certificate is not trusted"},
        Case{"ReSignIn", kPending, 408, RegistrationEffect::ReSignInRefused,
             "Request Timedout \nThe server's certificate is not trusted\nPlease contact support "
             "team"},
        Case{"MainWindow", kInitialised, 408, RegistrationEffect::EndProgram,
             "Request Timedout \nThe server's certificate is not trusted\nPlease contact support "
             "team"}),
    [](const auto& info) { return std::string(info.param.name); });

// CR, LF and 0x01 are dropped while markup stays as plain text, and the result is cut to
// kMaxFailureReasonLength - 3 characters. A 200 then clears the reason, so a later 408 shows the
// plain Request Timeout.
TEST(RegistrationDecision, AReasonIsPlainPrintableTextOfLimitedLengthAndA200DropsIt) {
  RegistrationState state;
  noteFailureReason(state, QByteArray("<b>bad</b>\r\n\x01") + QByteArray(200, 'x'));
  EXPECT_EQ(state.failureReason.size(), kMaxFailureReasonLength - 3);
  EXPECT_TRUE(state.failureReason.startsWith(QStringLiteral("<b>bad</b>x")));
  decideRegistration(state, 200);
  EXPECT_EQ(decideRegistration(state, 408).text, QStringLiteral("Request Timeout"));
}

// The first 200 of a saved sign-in confirms it and asks once for call records and a recent-calls
// refresh; firstRegistrationSeen keeps the second 200 from asking again.
TEST(RegistrationDecision, FirstOkFetchesCallRecordsOnceAndConfirmsASavedSignIn) {
  RegistrationState state;
  state.startedFromSavedLogin = true;
  const RegistrationOutcome first = decideRegistration(state, 200);
  EXPECT_TRUE(first.fetchCallRecords);
  EXPECT_TRUE(first.refreshRecentCalls);
  EXPECT_TRUE(state.savedLoginConfirmed);
  EXPECT_TRUE(state.signInRegistered);
  EXPECT_TRUE(state.firstRegistrationSeen);
  const RegistrationOutcome second = decideRegistration(state, 200);
  EXPECT_FALSE(second.fetchCallRecords);
  EXPECT_FALSE(second.refreshRecentCalls);
}

// Without a saved login or an earlier failure, a 200 refreshes nothing. A 404 records the failed
// attempt, and the next 200 then refreshes recent calls.
TEST(RegistrationDecision, RecentCallsAreRefreshedAfterAFailedSignInAttempt) {
  RegistrationState plain;
  EXPECT_FALSE(decideRegistration(plain, 200).refreshRecentCalls);
  EXPECT_FALSE(plain.savedLoginConfirmed);

  RegistrationState retried;
  decideRegistration(retried, 404);
  EXPECT_TRUE(retried.signInAttemptFailed);
  EXPECT_TRUE(retried.refusalRecorded);
  EXPECT_TRUE(decideRegistration(retried, 200).refreshRecentCalls);
}

// A 408 during a pending re-sign-in marks reSignInFailed rather than signInAttemptFailed. An
// unhandled code such as 486 marks no refusal at all.
TEST(RegistrationDecision, RefusalsMarkTheirFlags) {
  RegistrationState pending;
  pending.reSignInPending = true;
  decideRegistration(pending, 408);
  EXPECT_TRUE(pending.reSignInFailed);
  EXPECT_FALSE(pending.signInAttemptFailed);

  RegistrationState other;
  decideRegistration(other, 486);
  EXPECT_FALSE(other.refusalRecorded);
  EXPECT_FALSE(other.signInAttemptFailed);
}

// In the main window the first 200 confirms the account, so later 408s go Offline without
// recording a refusal, and only the first 200 after them reports backOnline.
TEST(RegistrationDecision, AnOfflineSpellEndsWithTheNext200AndANewSignInStartsAfresh) {
  RegistrationState state;
  state.mainWindowInitialised = true;
  EXPECT_FALSE(decideRegistration(state, 200).backOnline);
  EXPECT_EQ(decideRegistration(state, 408).effect, RegistrationEffect::Offline);
  EXPECT_EQ(decideRegistration(state, 408).effect, RegistrationEffect::Offline);
  EXPECT_FALSE(state.refusalRecorded);
  EXPECT_TRUE(decideRegistration(state, 200).backOnline);
  EXPECT_FALSE(decideRegistration(state, 200).backOnline);
  // The first registration of the next sign-in (the account list page
  // restarting the engine) ends the program again when it times out.
  decideRegistration(state, 408);
  // After this, the next 408 is treated as the new sign-in's answer rather than a lost refresh.
  startAccountRegistration(state);
  EXPECT_EQ(decideRegistration(state, 408).effect, RegistrationEffect::EndProgram);
}

}  // namespace
