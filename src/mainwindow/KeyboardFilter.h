#pragma once

#include <QChar>
#include <QString>

class MainWindowBackend;
class MainWindowView;
class Popups;
class QuitSequence;

struct KeyPress {
  int key = 0;  // a Qt::Key
  bool shift = false;
  QString text;
  bool autoRepeat = false;
};

// The keys the main window takes before its controls see them: the embedded
// sign-in form's keys while not registered; once registered, the dialler's,
// which call control handles.
class KeyboardFilter {
 public:
  KeyboardFilter(MainWindowView& view, MainWindowBackend& session, Popups& popups,
                 QuitSequence& quit);

  // True when the key was handled here and must not reach the focused control.
  bool keyPressed(const KeyPress& key);
  // A key released anywhere in the program.
  void keyReleased(int key);

 private:
  bool signInFormKey(const KeyPress& key);
  bool dialerKey(const KeyPress& key);
  void moveSignInFocus(bool shift);
  bool enterHeld(const KeyPress& key);

  MainWindowView& m_view;
  MainWindowBackend& m_session;
  Popups& m_popups;
  QuitSequence& m_quit;
  // Enter went down and has not come up yet: a held Enter (or one whose
  // release was lost) must not dial, get a message, dismiss it, dial again...
  bool m_enterDown = false;
};
