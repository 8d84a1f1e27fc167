#pragma once

#include <QString>

// What the main window's logic asks of the window itself. No widget types:
// tests drive the logic with a recording fake of it.
class MainWindowView {
 public:
  enum class SignInField { None, UserName, Password, SavePassword };

  virtual ~MainWindowView() = default;

  // Side windows (recent calls, contacts, voice test).
  virtual void hideSideWindows() = 0;
  virtual bool sideWindowBusy() const = 0;

  // Focus and the embedded sign-in form.
  virtual void focusNumberEntry() = 0;
  virtual SignInField focusedSignInField() const = 0;
  // Moves the focus there, selecting the whole text of an entry.
  virtual void focusSignInField(SignInField field) = 0;

  // Dialling controls.
  virtual void checkOnlyLine(int lineIndex) = 0;  // 0 to 5
  virtual QString numberText() const = 0;
  virtual void setNumberText(const QString& number) = 0;
  virtual void setDialTooltip(const QString& tooltip) = 0;
  virtual void enableHangUp() = 0;

  // Window-level actions.
  virtual void showAboutBox() = 0;
  virtual void popUpSettingsMenu() = 0;
  virtual void minimise() = 0;
  virtual bool isWindowShown() const = 0;
  virtual void showWindow() = 0;
  virtual void hideWindow() = 0;
  virtual void removeTrayIcon() = 0;
  virtual void closeWindow() = 0;
  // Lets queued engine results arrive, but no user input, for that long.
  virtual void waitForEngine(int milliseconds) = 0;

  // Start-up.
  virtual void markInitialised() = 0;  // from now on the tray icon acts
  virtual void clearControls() = 0;    // blank browser, buttons enabled, labels empty
  virtual void clearSignInForm() = 0;
  virtual void addTrayIcon() = 0;
  // What the call display reset shows: Line 1 checked, transfer unchecked,
  // footer hidden.
  virtual void resetCallDisplay() = 0;
  virtual void showHeaderAndFooter(const QString& header, const QString& footer) = 0;
  virtual void setStatusText(const QString& status) = 0;
  // The embedded sign-in form shows while not registered.
  virtual void showSignInForm(bool shown) = 0;
  virtual void setAlwaysOnTop(bool onTop) = 0;
};
