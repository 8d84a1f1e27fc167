#pragma once

class MainWindowSession;
class MainWindowView;
class Popups;
class QuitSequence;
class ShellService;

// The main window's commands that are not call control.
class MainCommands {
 public:
  MainCommands(MainWindowView& view, MainWindowSession& session, ShellService& shell,
               Popups& popups, QuitSequence& quit);

  void help();       // 1082
  void aboutMenu();  // 32777 "About..."
  void exitMenu();   // 32778 "Exit"
  void myAccount();  // 1242
  void feedback();   // 32796
  void settings();   // 1265
  void games();      // 1241
  void minimise();   // 1078

 private:
  bool busyWhileRegistered() const;

  MainWindowView& m_view;
  MainWindowSession& m_session;
  ShellService& m_shell;
  Popups& m_popups;
  QuitSequence& m_quit;
};
