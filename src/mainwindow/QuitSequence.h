#pragma once

class MainWindowBackend;
class MainWindowView;
class Popups;

// Leaving the program: the Close button, "Exit", closing the window, and
// Escape or F4 on the sign-in form.
class QuitSequence {
 public:
  QuitSequence(MainWindowView& view, MainWindowBackend& session, Popups& popups);

  // Refused during a call; otherwise asks, shuts the engine down when
  // registered and closes.
  void run();
  // Asks, then closes without touching the engine (not registered).
  void confirmAndClose();
  // Saves, removes the tray icon and closes the window.
  void closingRoutine();
  // The session manager ends the program: no question, no refusal during a
  // call; the engine is shut down and everything saved as on a confirmed
  // quit.
  void endSession();

 private:
  MainWindowView& m_view;
  MainWindowBackend& m_session;
  Popups& m_popups;
};
