#pragma once

class MainWindowBackend;
class MainWindowView;
class Popups;

// "Account Login": signs in anew from the main window.
class NewSignIn {
 public:
  static constexpr int kEngineWaitMs = 3000;

  NewSignIn(MainWindowView& view, MainWindowBackend& session, Popups& popups);
  void run();

 private:
  MainWindowView& m_view;
  MainWindowBackend& m_session;
  Popups& m_popups;
};
