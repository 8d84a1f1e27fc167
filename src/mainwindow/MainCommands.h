#pragma once

#include <QString>

class MainWindowBackend;
class MainWindowView;
class Popups;
class QuitSequence;
class ShellService;

// The operator's addresses are refused unless they are what they claim.
inline const QString kNotAWebPageText =
    QStringLiteral("The account page address from the server is not a web page address");
inline const QString kNotAnEmailAddressText =
    QStringLiteral("The feedback address from the server is not an e-mail address");

// The main window's commands that are not call control.
class MainCommands {
 public:
  MainCommands(MainWindowView& view, MainWindowBackend& session, ShellService& shell,
               Popups& popups, QuitSequence& quit);

  void help();       // kHelp
  void aboutMenu();  // kAbout "About..."
  void exitMenu();   // kExit "Exit"
  void myAccount();  // kMyAccount
  void feedback();   // kFeedback
  void settings();   // kSettings
  void games();      // kGames
  void minimise();   // kMinimise

 private:
  bool busyWhileRegistered() const;

  MainWindowView& m_view;
  MainWindowBackend& m_session;
  ShellService& m_shell;
  Popups& m_popups;
  QuitSequence& m_quit;
};
