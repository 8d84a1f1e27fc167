#pragma once

#include <QChar>
#include <QString>

class MainWindowSession;
class MainWindowView;
class Popups;
class QuitSequence;

struct KeyPress {
  int key = 0;  // a Qt::Key
  bool shift = false;
  QString text;
};

// The keys the main window takes before its controls see them: the embedded
// sign-in form's keys while not registered; once registered, the dialler's,
// which call control handles.
class KeyboardFilter {
 public:
  KeyboardFilter(MainWindowView& view, MainWindowSession& session, Popups& popups,
                 QuitSequence& quit);

  // True when the key was handled here and must not reach the focused control.
  bool keyPressed(const KeyPress& key);

 private:
  bool signInFormKey(const KeyPress& key);
  bool dialerKey(const KeyPress& key);
  void moveSignInFocus(bool shift);

  MainWindowView& m_view;
  MainWindowSession& m_session;
  Popups& m_popups;
  QuitSequence& m_quit;
};
