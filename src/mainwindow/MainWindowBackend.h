#pragma once

#include <QChar>
#include <QString>

#include "settings/ApplicationSettings.h"

// Everything of the engine, the registration, the sign-in and the calls that
// the main window reaches. The window and its logic call it from the UI
// thread only; an implementation carries engine results over to that thread
// before they show here.
class MainWindowBackend {
 public:
  virtual ~MainWindowBackend() = default;

  // Registration.
  virtual bool isRegistered() const = 0;
  virtual void setRegistered(bool registered) = 0;
  // Whether one of the account list's eight slots is the default.
  virtual bool hasDefaultAccount() const = 0;

  // Clears the line records and the call flags (registered, auto answer, do
  // not disturb, transfer, conference, signed-in user name); the window
  // resets what it shows itself.
  virtual void resetCallDisplay() = 0;
  // Starts the engine and registers. When the program started from the saved
  // sign-in, provisions first and waits up to 2000 ms for the registration
  // to be confirmed. False when the registration failed so badly that the
  // window must close.
  virtual bool startEngine() = 0;
  virtual void shutdownEngine() = 0;
  virtual void queryBalance() = 0;

  // Texts from the sign-in and provisioning.
  virtual QString readyUserName() const = 0;
  virtual QString headerText() const = 0;
  virtual QString footerText() const = 0;
  virtual QString feedbackAddress() const = 0;  // e-mail address, without "mailto:"
  virtual QString myAccountAddress() const = 0;

  // The selected line, as call control sees it.
  // Calling, ringing, answering, connected or busy.
  virtual bool currentLineHasCall() const = 0;
  virtual bool currentLineBusy() const = 0;
  // Call control's keys while registered: Enter dials or hangs up, F1 to F6
  // (0 to 5) check a line button, and a typed character (backspace as '\b')
  // edits the number, plays its tone and goes into a connected call.
  virtual void dialOrHangUp() = 0;
  virtual void functionKey(int lineButton) = 0;
  virtual void keyCharacter(QChar character) = 0;
  // The call commands of the window's buttons: keypad, dial, hang up, lines,
  // redial, backspace, clear, auto answer, do not disturb.
  virtual void callCommand(int controlId) = 0;
  // A fresh key press or click of the user: the next dial command may place
  // one call.
  virtual void userAction() = 0;

  // A new sign-in from the main window. prepareReSignIn creates the sign-in
  // window in re-sign-in mode, marks a re-sign-in pending, shuts the engine
  // down, clears the saved-start flags and keeps copies of the saved
  // sign-in's values. reSignInFailed tells whether the registration callback
  // has meanwhile marked it failed. runReSignInWindow clears the pending mark,
  // runs the sign-in window modally and, when it ends with OK, puts the kept
  // values back.
  virtual void prepareReSignIn() = 0;
  virtual bool reSignInFailed() const = 0;
  virtual void runReSignInWindow() = 0;

  // Saves the contacts, the call log and the saved sign-in on the way out.
  virtual void saveOnQuit() = 0;
  // Saves the contacts and the call log if they changed since they were
  // last written; every end of the main window runs it.
  virtual void saveStores() = 0;

  // The general settings as saved (defaults when there are none), and the
  // autostart entry kept in place when they ask for it.
  virtual ApplicationSettings storedSettings() const = 0;
  virtual void keepAutostart() = 0;
  // The settings, friend list and server call log windows, run modally.
  virtual void runSettingsWindow() = 0;
  virtual void runFriendListWindow() = 0;
  virtual void runCallLogWindow() = 0;
  // The manual account window, run modally; when it stores an account, the
  // default account is registered in place of the current one.
  virtual void runAccountWindow() {}
  // Whether any of the four lines has a call (an account switch waits for
  // all of them).
  virtual bool anyLineHasCall() const { return currentLineHasCall(); }
  // Shows the voice test panel.
  virtual void showVoiceTest() {}
};
