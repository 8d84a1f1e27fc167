#include "mainwindow/KeyboardFilter.h"

#include <Qt>

#include "mainwindow/MainWindowSession.h"
#include "mainwindow/MainWindowView.h"
#include "mainwindow/Popups.h"
#include "mainwindow/QuitSequence.h"
#include "platform/DataFolder.h"
#include "platform/Services.h"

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

bool isDialDigit(QChar typed) {
  return typed.isDigit() || typed == QLatin1Char('*') || typed == QLatin1Char('#');
}

QString toneFile(QChar digit) {
  QString name = digit;
  if (digit == QLatin1Char('*')) name = QStringLiteral("star");
  if (digit == QLatin1Char('#')) name = QStringLiteral("pound");
  return datafolder::workingFile(QStringLiteral("Dtmf-%1.wav").arg(name));
}

bool isEnter(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

}  // namespace

KeyboardFilter::KeyboardFilter(MainWindowView& view, MainWindowSession& session,
                               SoundService& sound, Popups& popups, QuitSequence& quit)
    : m_view(view), m_session(session), m_sound(sound), m_popups(popups), m_quit(quit) {}

bool KeyboardFilter::keyPressed(const KeyPress& key) {
  return m_session.isRegistered() ? dialerKey(key) : signInFormKey(key);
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
    m_view.checkOnlyLine(key.key - Qt::Key_F1);
    return true;
  }
  if (isEnter(key.key)) {
    m_session.dialOrHangUp();
    return true;
  }
  if (key.key == Qt::Key_Backspace) {
    backspace();
    return true;
  }
  if (key.text.size() != 1 || !key.text.at(0).isPrint()) return false;
  return typedCharacter(key.text.at(0));
}

bool KeyboardFilter::typedCharacter(QChar typed) {
  if (m_view.numberText().size() >= kMaxNumberLength && typed != QLatin1Char('.')) {
    m_popups.message(QStringLiteral("You can enter upto 25 digits"));
    return true;
  }
  if (isDialDigit(typed)) digit(typed);
  return true;
}

void KeyboardFilter::backspace() {
  QString number = m_view.numberText();
  number.chop(1);
  m_view.setNumberText(number);
  const bool redial = number.isEmpty() && m_session.currentLineCanRedial();
  m_view.setDialTooltip(redial ? QStringLiteral("ReDial") : QStringLiteral("Dial"));
  m_view.enableHangUp();
}

void KeyboardFilter::digit(QChar typed) {
  if (m_session.currentLineAcceptsNumber()) {
    m_view.setNumberText(m_view.numberText() + typed);
    m_view.setDialTooltip(QStringLiteral("Dial"));
  }
  m_sound.play(toneFile(typed), SoundService::Repeat::Once);
  m_session.sendDtmf(typed);
  m_view.enableHangUp();
}
