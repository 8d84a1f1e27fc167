#pragma once

#include <QStringList>
#include <functional>

#include "mainwindow/MainWindowBackend.h"
#include "mainwindow/MainWindowView.h"

// Recording fakes of the session and the window. Both write into one shared
// log, so a test can check the order in which the logic acts.

class FakeSession : public MainWindowBackend {
 public:
  // Holds a reference to the log, not a copy, so entries from session and view interleave in the
  // order they happened.
  explicit FakeSession(QStringList& log) : m_log(log) {}

  bool isRegistered() const override { return registered; }
  void setRegistered(bool value) override {
    // The flag changes first. The bool is logged through arg as 0 or 1, giving lines like
    // "session.setRegistered 1".
    registered = value;
    m_log << QStringLiteral("session.setRegistered %1").arg(value);
  }
  bool hasDefaultAccount() const override { return defaultAccount; }
  void resetCallDisplay() override {
    // Resetting the call display also clears registration, so any sequence that resets must
    // register again before a test sees the flag set.
    registered = false;
    m_log << QStringLiteral("session.resetCallDisplay");
  }
  bool startEngine() override {
    // Logged whether or not the start succeeds; with engineFailsForGood set, every attempt returns
    // false.
    m_log << QStringLiteral("session.startEngine");
    return !engineFailsForGood;
  }
  void shutdownEngine() override { m_log << QStringLiteral("session.shutdownEngine"); }
  void queryBalance() override { m_log << QStringLiteral("session.queryBalance"); }
  QString readyUserName() const override { return userName; }
  QString headerText() const override { return header; }
  QString footerText() const override { return footer; }
  QString feedbackAddress() const override { return feedback; }
  QString myAccountAddress() const override { return myAccount; }
  bool currentLineHasCall() const override { return lineHasCall; }
  bool currentLineBusy() const override { return lineBusy; }
  void dialOrHangUp() override { m_log << QStringLiteral("session.dialOrHangUp"); }
  // Counted rather than logged, so tests can compare the number of user actions without these
  // entries in the order log.
  void userAction() override { ++userActions; }
  void functionKey(int lineButton) override {
    m_log << QStringLiteral("session.functionKey %1").arg(lineButton);
  }
  void keyCharacter(QChar character) override {
    // Backspace is logged by name, because a raw control character would be unreadable in a
    // failure message; any other character is logged as itself.
    m_log << QStringLiteral("session.keyCharacter ") + (character == QLatin1Char('\b')
                                                            ? QStringLiteral("backspace")
                                                            : QString(character));
  }
  void callCommand(int controlId) override {
    m_log << QStringLiteral("session.callCommand %1").arg(controlId);
  }
  void prepareReSignIn() override { m_log << QStringLiteral("session.prepareReSignIn"); }
  bool reSignInFailed() const override { return signInFailed; }
  void runReSignInWindow() override { m_log << QStringLiteral("session.runReSignInWindow"); }
  void saveOnQuit() override { m_log << QStringLiteral("session.saveOnQuit"); }
  void saveStores() override { m_log << QStringLiteral("session.saveStores"); }
  // Returns the stored field, so a test must set it before the logic reads the settings.
  ApplicationSettings storedSettings() const override { return stored; }
  void keepAutostart() override { m_log << QStringLiteral("session.keepAutostart"); }
  void runSettingsWindow() override { m_log << QStringLiteral("session.runSettingsWindow"); }
  void runFriendListWindow() override { m_log << QStringLiteral("session.runFriendListWindow"); }
  void runCallLogWindow() override { m_log << QStringLiteral("session.runCallLogWindow"); }
  void runAccountWindow() override { m_log << QStringLiteral("session.runAccountWindow"); }
  bool anyLineHasCall() const override { return anyCall; }
  void showVoiceTest() override { m_log << QStringLiteral("session.showVoiceTest"); }

  ApplicationSettings stored;
  bool registered = true;
  bool defaultAccount = true;
  bool engineFailsForGood = false;
  bool lineHasCall = false;
  bool lineBusy = false;
  bool anyCall = false;  // a call on any line, held ones too
  int userActions = 0;
  bool signInFailed = false;
  QString userName = QStringLiteral("alice");
  QString header = QStringLiteral("Welcome");
  QString footer = QStringLiteral("Footer text");
  QString feedback = QStringLiteral("support@example.org");
  QString myAccount = QStringLiteral("http://127.0.0.1/account");

 private:
  QStringList& m_log;
};

class RecordingView : public MainWindowView {
 public:
  explicit RecordingView(QStringList& log) : m_log(log) {}

  void hideSideWindows() override { m_log << QStringLiteral("view.hideSideWindows"); }
  bool sideWindowBusy() const override { return sideBusy; }
  void focusNumberEntry() override { m_log << QStringLiteral("view.focusNumberEntry"); }
  SignInField focusedSignInField() const override { return focused; }
  void focusSignInField(SignInField field) override {
    focused = field;
    // The focus is remembered for focusedSignInField, and the field is logged by its enum's
    // integer value.
    m_log << QStringLiteral("view.focusSignInField %1").arg(int(field));
  }
  void checkOnlyLine(int lineIndex) override {
    // The index is kept as well as logged; checkedLine stays -1 until some line is checked.
    checkedLine = lineIndex;
    m_log << QStringLiteral("view.checkOnlyLine %1").arg(lineIndex);
  }
  QString numberText() const override { return number; }
  // The number entry lives only in this field and is never logged, so typing does not show up in
  // the order log.
  void setNumberText(const QString& text) override { number = text; }
  void setDialTooltip(const QString& tooltip) override { dialTooltip = tooltip; }
  void enableHangUp() override { hangUpEnabled = true; }
  void showAboutBox() override { m_log << QStringLiteral("view.showAboutBox"); }
  void popUpSettingsMenu() override { m_log << QStringLiteral("view.popUpSettingsMenu"); }
  void minimise() override { m_log << QStringLiteral("view.minimise"); }
  bool isWindowShown() const override { return shown; }
  // Showing and hiding only flip shown, which isWindowShown reads back.
  void showWindow() override { shown = true; }
  void hideWindow() override { shown = false; }
  void removeTrayIcon() override { m_log << QStringLiteral("view.removeTrayIcon"); }
  void closeWindow() override { m_log << QStringLiteral("view.closeWindow"); }
  // Logs the wait and its length, then runs duringWait if a test set it. This lets the test change
  // the fakes while the logic is waiting.
  void waitForEngine(int milliseconds) override {
    m_log << QStringLiteral("view.waitForEngine %1").arg(milliseconds);
    if (duringWait) duringWait();
  }
  void markInitialised() override { m_log << QStringLiteral("view.markInitialised"); }
  void clearControls() override { m_log << QStringLiteral("view.clearControls"); }
  void clearSignInForm() override { m_log << QStringLiteral("view.clearSignInForm"); }
  void addTrayIcon() override { m_log << QStringLiteral("view.addTrayIcon"); }
  void resetCallDisplay() override { m_log << QStringLiteral("view.resetCallDisplay"); }
  void showHeaderAndFooter(const QString& header, const QString& footer) override {
    m_log << QStringLiteral("view.showHeaderAndFooter %1|%2").arg(header, footer);
  }
  void setStatusText(const QString& status) override {
    m_log << QStringLiteral("view.setStatusText ") + status;
  }
  void showSignInForm(bool shownNow) override {
    m_log << QStringLiteral("view.showSignInForm %1").arg(shownNow);
  }
  void setAlwaysOnTop(bool onTop) override {
    m_log << QStringLiteral("view.setAlwaysOnTop %1").arg(onTop);
  }

  bool sideBusy = false;
  SignInField focused = SignInField::None;
  int checkedLine = -1;
  QString number;
  // Starts as "Dial", so a test can tell whether the logic changed the tooltip.
  QString dialTooltip = QStringLiteral("Dial");
  bool hangUpEnabled = false;
  // The window counts as shown from the start.
  bool shown = true;
  std::function<void()> duringWait;

 private:
  QStringList& m_log;
};
