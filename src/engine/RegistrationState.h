#pragma once

#include <QString>
#include <atomic>

// Flags of the sign-in and the main window that the engine thread sets when
// a registration result arrives and that a waiting UI thread tests. Atomics,
// so a result is visible to the UI thread as soon as its wait looks again.
struct RegistrationState {
  // Main window
  std::atomic<bool> mainWindowInitialised{false};
  std::atomic<bool> startedFromSavedLogin{false};
  std::atomic<bool> savedLoginConfirmed{false};
  std::atomic<bool> reSignInPending{false};
  std::atomic<bool> reSignInFailed{false};
  std::atomic<bool> firstRegistrationSeen{false};
  // Sign-in window
  std::atomic<bool> signInRegistered{false};
  std::atomic<bool> signInAttemptFailed{false};
  std::atomic<bool> signInReSignInMode{false};
  std::atomic<bool> signInEngineReloaded{false};
  std::atomic<bool> signInProvisioned{false};
  // A refusal (401, 403, 404, 408) that no provisioning exchange has cleared.
  std::atomic<bool> refusalRecorded{false};
  // The account of the current sign-in has registered: a 408 from then on is
  // a refresh that went unanswered (a network blip), not a refused sign-in.
  std::atomic<bool> accountConfirmed{false};
  std::atomic<bool> offline{false};  // since such a 408, until the next 200
};

// What a registration result does on the UI thread.
enum class RegistrationEffect {
  None,
  Registered,       // 200
  EndProgram,       // message, then the main window closes
  ReSignInRefused,  // message; the pending new sign-in has failed
  SignInRefused,    // status line of the sign-in window, edits enabled again
  AttemptFailed,    // a retry of the sign-in window was refused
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

// Runs on the engine thread: sets the flags a waiting UI thread tests and
// says what the UI thread must do next.
RegistrationOutcome decideRegistration(RegistrationState& state, int sipStatus);

// A new registration of the sign-in's account is about to be requested.
void startAccountRegistration(RegistrationState& state);
