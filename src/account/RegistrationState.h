#pragma once

#include <QByteArray>
#include <QString>

// What the sign-in and the main window know of the registration. UI thread
// only: the engine thread posts the SIP status, and decideRegistration reads
// it here, on the UI thread, in the order the results came.
struct RegistrationState {
  // Main window
  bool mainWindowInitialised = false;
  bool startedFromSavedLogin = false;
  bool savedLoginConfirmed = false;
  bool reSignInPending = false;
  bool reSignInFailed = false;
  bool firstRegistrationSeen = false;
  // Sign-in window
  bool signInRegistered = false;
  bool signInAttemptFailed = false;
  bool signInReSignInMode = false;
  bool signInEngineReloaded = false;
  bool signInProvisioned = false;
  // A refusal (401, 403, 404, 408) that no provisioning exchange has cleared.
  bool refusalRecorded = false;
  // The account of the current sign-in has registered: a 408 from then on is
  // a refresh that went unanswered (a network blip), not a refused sign-in.
  bool accountConfirmed = false;
  bool offline = false;  // since such a 408, until the next 200
  // Why the next refusal or time-out came, when the engine said more than
  // its status (an untrusted TLS certificate); shown with it.
  QString failureReason;
};

// What a registration result does on the UI thread.
enum class RegistrationEffect {
  None,
  Registered,       // 200
  EndProgram,       // message, then the main window closes
  ReSignInRefused,  // message; the pending new sign-in has failed
  SignInRefused,    // status line of the sign-in window, edits enabled again
  AttemptFailed,    // a retry of the sign-in window was refused (text: a reason, if any)
  Offline,          // the main window shows the text until the next 200
};

struct RegistrationOutcome {
  int sipStatus = 0;
  RegistrationEffect effect = RegistrationEffect::None;
  QString text;  // the message or the status line
  bool fetchCallRecords = false;
  bool refreshRecentCalls = false;
  bool backOnline = false;  // a 200 that ends an offline spell
};

// The one place a SIP status gets its meaning: updates the state and says
// what the windows must do.
RegistrationOutcome decideRegistration(RegistrationState& state, int sipStatus);

// Keeps the engine's reason for the status that follows, as plain printable
// text of at most kMaxFailureReasonLength characters.
inline constexpr int kMaxFailureReasonLength = 80;
void noteFailureReason(RegistrationState& state, const QByteArray& reason);

// A new registration of the sign-in's account is about to be requested.
void startAccountRegistration(RegistrationState& state);
