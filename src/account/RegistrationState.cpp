/*
 * Gives each SIP registration status its meaning for the windows: decideRegistration switches on
 * the status, updates the shared RegistrationState and returns what to show and do. A reason
 * stored earlier by noteFailureReason is taken by the next 403 or 408 and cleared by a 200.
 * startAccountRegistration clears the confirmation, so a later 408 counts as a refused sign-in and
 * not as an offline spell.
 */
#include "account/RegistrationState.h"

#include <utility>

namespace {

constexpr int kOk = 200;
constexpr int kUnauthorized = 401;
constexpr int kForbidden = 403;
constexpr int kNotFound = 404;
constexpr int kRequestTimeout = 408;
constexpr const char* kOfflineText = "Offline, reconnecting...";

RegistrationOutcome registered(RegistrationState& state) {
  RegistrationOutcome outcome{kOk, RegistrationEffect::Registered, {}, false, false};
  state.failureReason.clear();
  state.signInRegistered = true;
  state.accountConfirmed = true;
  // backOnline is true only when this 200 ends an offline spell that a blip began.
  outcome.backOnline = std::exchange(state.offline, false);
  if (state.startedFromSavedLogin) state.savedLoginConfirmed = true;
  // Only the first 200 of the run asks for the call records, and it refreshes recent calls only
  // after a saved login or a failed attempt.
  if (!std::exchange(state.firstRegistrationSeen, true)) {
    outcome.fetchCallRecords = true;
    outcome.refreshRecentCalls = state.startedFromSavedLogin || state.signInAttemptFailed;
  }
  return outcome;
}

RegistrationOutcome signInRefused(RegistrationState& state, int status, const QString& statusLine) {
  state.signInAttemptFailed = true;
  return {status, RegistrationEffect::SignInRefused, statusLine, false, false};
}

// A refresh of a registered account that went unanswered: the engine keeps
// trying, and ending the program would leave the user unreachable for good.
bool isNetworkBlip(const RegistrationState& state, int status) {
  // A 408 after the main window is up and the account has registered, with no re-sign-in pending,
  // is a blip; a 403 never is.
  return status == kRequestTimeout && state.mainWindowInitialised && state.accountConfirmed &&
         !state.reSignInPending;
}

RegistrationOutcome forbiddenOrTimedOut(RegistrationState& state, int status,
                                        const QString& reason) {
  const bool forbidden = status == kForbidden;
  const QString why = reason.isEmpty() ? QString() : reason + u'\n';
  const QString message = forbidden ? QStringLiteral("Wrong Username/Password \n") + why +
                                          QStringLiteral("Please contact support team")
                                    : QStringLiteral("Request Timedout \n") + why +
                                          QStringLiteral("Please contact support team");
  // The checks run from the main window outward: once it is up, a refusal ends the program
  // whatever the sign-in flags say.
  if (state.mainWindowInitialised)
    return {status, RegistrationEffect::EndProgram, message, false, false};
  if (state.signInEngineReloaded) {
    state.signInAttemptFailed = true;
    return {status, RegistrationEffect::AttemptFailed, reason, false, false};
  }
  if (state.reSignInPending) {
    state.reSignInFailed = true;
    return {status, RegistrationEffect::ReSignInRefused, message, false, false};
  }
  // The engine's reason, when there is one, replaces the stock status line.
  if (!reason.isEmpty()) return signInRefused(state, status, reason);
  return signInRefused(
      state, status,
      forbidden ? QStringLiteral("Wrong Username/Password") : QStringLiteral("Request Timeout"));
}

}  // namespace

RegistrationOutcome decideRegistration(RegistrationState& state, int sipStatus) {
  switch (sipStatus) {
    case kOk:
      return registered(state);
    case kForbidden:
    case kRequestTimeout: {
      const QString reason = std::exchange(state.failureReason, {});
      if (isNetworkBlip(state, sipStatus)) {
        state.offline = true;
        return {sipStatus, RegistrationEffect::Offline, QString::fromUtf8(kOfflineText), false,
                false};
      }
      state.refusalRecorded = true;
      return forbiddenOrTimedOut(state, sipStatus, reason);
    }
    case kUnauthorized:
      state.refusalRecorded = true;
      return signInRefused(state, sipStatus, QStringLiteral("Wrong Username/Password"));
    case kNotFound:
      state.refusalRecorded = true;
      return signInRefused(state, sipStatus, QStringLiteral("User Not Found"));
    // Any other status, such as 500, changes no state and has the effect None.
    default:
      return {sipStatus, RegistrationEffect::None, {}, false, false};
  }
}

void noteFailureReason(RegistrationState& state, const QByteArray& reason) {
  QString kept;
  // Bytes outside printable ASCII are dropped after the cut, so the kept reason can be shorter
  // than kMaxFailureReasonLength.
  for (const char c : reason.left(kMaxFailureReasonLength))
    if (c >= ' ' && c <= '~') kept += QLatin1Char(c);
  state.failureReason = kept.trimmed();
}

void startAccountRegistration(RegistrationState& state) {
  state.accountConfirmed = false;
  state.offline = false;
}
