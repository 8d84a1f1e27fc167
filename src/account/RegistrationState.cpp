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
  state.signInRegistered = true;
  state.accountConfirmed = true;
  outcome.backOnline = std::exchange(state.offline, false);
  if (state.startedFromSavedLogin) state.savedLoginConfirmed = true;
  if (!std::exchange(state.firstRegistrationSeen, true)) {
    outcome.fetchCallRecords = true;
    outcome.refreshRecentCalls = state.startedFromSavedLogin || state.signInAttemptFailed;
  }
  return outcome;
}

RegistrationOutcome signInRefused(RegistrationState& state, int status, const char* statusLine) {
  state.signInAttemptFailed = true;
  return {status, RegistrationEffect::SignInRefused, QString::fromUtf8(statusLine), false, false};
}

// A refresh of a registered account that went unanswered: the engine keeps
// trying, and ending the program would leave the user unreachable for good.
bool isNetworkBlip(const RegistrationState& state, int status) {
  return status == kRequestTimeout && state.mainWindowInitialised && state.accountConfirmed &&
         !state.reSignInPending;
}

RegistrationOutcome forbiddenOrTimedOut(RegistrationState& state, int status) {
  const bool forbidden = status == kForbidden;
  const QString message =
      QString::fromUtf8(forbidden ? "Wrong Username/Password \nPlease contact support team"
                                  : "Request Timedout \nPlease contact support team");
  if (state.mainWindowInitialised)
    return {status, RegistrationEffect::EndProgram, message, false, false};
  if (state.signInEngineReloaded) {
    state.signInAttemptFailed = true;
    return {status, RegistrationEffect::AttemptFailed, {}, false, false};
  }
  if (state.reSignInPending) {
    state.reSignInFailed = true;
    return {status, RegistrationEffect::ReSignInRefused, message, false, false};
  }
  return signInRefused(state, status, forbidden ? "Wrong Username/Password" : "Request Timeout");
}

}  // namespace

RegistrationOutcome decideRegistration(RegistrationState& state, int sipStatus) {
  switch (sipStatus) {
    case kOk:
      return registered(state);
    case kForbidden:
    case kRequestTimeout:
      if (isNetworkBlip(state, sipStatus)) {
        state.offline = true;
        return {sipStatus, RegistrationEffect::Offline, QString::fromUtf8(kOfflineText), false,
                false};
      }
      state.refusalRecorded = true;
      return forbiddenOrTimedOut(state, sipStatus);
    case kUnauthorized:
      state.refusalRecorded = true;
      return signInRefused(state, sipStatus, "Wrong Username/Password");
    case kNotFound:
      state.refusalRecorded = true;
      return signInRefused(state, sipStatus, "User Not Found");
    default:
      return {sipStatus, RegistrationEffect::None, {}, false, false};
  }
}

void startAccountRegistration(RegistrationState& state) {
  state.accountConfirmed = false;
  state.offline = false;
}
