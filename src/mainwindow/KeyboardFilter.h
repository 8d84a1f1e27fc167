#pragma once

#include <QChar>
#include <QString>

class MainWindowSession;
class MainWindowView;
class Popups;
class QuitSequence;
class SoundService;

struct KeyPress {
  int key = 0;  // a Qt::Key
  bool shift = false;
  QString text;
};

// The keys the main window takes before its controls see them: the embedded
// sign-in form's keys while not registered, the dialler's once registered.
class KeyboardFilter {
 public:
  static constexpr int kMaxNumberLength = 25;

  KeyboardFilter(MainWindowView& view, MainWindowSession& session, SoundService& sound,
                 Popups& popups, QuitSequence& quit);

  // True when the key was handled here and must not reach the focused control.
  bool keyPressed(const KeyPress& key);

 private:
  bool signInFormKey(const KeyPress& key);
  bool dialerKey(const KeyPress& key);
  bool typedCharacter(QChar typed);
  void backspace();
  void digit(QChar typed);
  void moveSignInFocus(bool shift);

  MainWindowView& m_view;
  MainWindowSession& m_session;
  SoundService& m_sound;
  Popups& m_popups;
  QuitSequence& m_quit;
};
