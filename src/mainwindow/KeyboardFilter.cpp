#include "mainwindow/KeyboardFilter.h"

#include <Qt>

#include "mainwindow/MainWindowBackend.h"
#include "mainwindow/MainWindowView.h"
#include "mainwindow/Popups.h"
#include "mainwindow/QuitSequence.h"

namespace {

using Field = MainWindowView::SignInField;

Field nextSignInField(Field current) {
  switch (current) {
    case Field::UserName:
      return Field::Password;
    case Field::Password:
      return Field::SavePassword;
    case Field::SavePassword:
    case Field::None:
      return Field::UserName;
  }
  return Field::UserName;
}

bool isEnter(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

}  // namespace

KeyboardFilter::KeyboardFilter(MainWindowView& view, MainWindowBackend& session, Popups& popups,
                               QuitSequence& quit)
    : m_view(view), m_session(session), m_popups(popups), m_quit(quit) {}

bool KeyboardFilter::keyPressed(const KeyPress& key) {
  if (enterHeld(key)) return true;
  m_session.userAction();
  return m_session.isRegistered() ? dialerKey(key) : signInFormKey(key);
}

void KeyboardFilter::keyReleased(int key) {
  if (isEnter(key)) m_enterDown = false;
}

// Only the first press of Enter counts until Enter is released. The X
// server repeats a key it believes held; it believes so also when the
// release went to a window that closed on the press.
bool KeyboardFilter::enterHeld(const KeyPress& key) {
  if (!isEnter(key.key)) return false;
  const bool held = m_enterDown || key.autoRepeat;
  m_enterDown = true;
  return held;
}

bool KeyboardFilter::signInFormKey(const KeyPress& key) {
  if (key.key == Qt::Key_Escape || key.key == Qt::Key_F4) {
    m_quit.confirmAndClose();
    return true;
  }
  if (key.key == Qt::Key_Tab || key.key == Qt::Key_Backtab) {
    moveSignInFocus(key.shift || key.key == Qt::Key_Backtab);
    return true;
  }
  // Enter runs the form's submit command, which does nothing.
  return isEnter(key.key);
}

// Shift+Tab moves forward like Tab: the cycle has one direction only.
void KeyboardFilter::moveSignInFocus(bool shift) {
  m_view.focusSignInField(nextSignInField(m_view.focusedSignInField()));
  if (shift) m_popups.message(QStringLiteral("Shif+Tab is not working on this registration page"));
}

bool KeyboardFilter::dialerKey(const KeyPress& key) {
  if (key.key == Qt::Key_Escape) {
    m_view.focusNumberEntry();
    return true;
  }
  if (key.key >= Qt::Key_F1 && key.key <= Qt::Key_F6) {
    m_session.functionKey(key.key - Qt::Key_F1);
    return true;
  }
  if (isEnter(key.key)) {
    m_session.dialOrHangUp();
    return true;
  }
  if (key.key == Qt::Key_Backspace) {
    m_session.keyCharacter(QLatin1Char('\b'));
    return true;
  }
  if (key.text.size() != 1 || !key.text.at(0).isPrint()) return false;
  m_session.keyCharacter(key.text.at(0));
  return true;
}
