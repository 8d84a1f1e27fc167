/*
 * Filters Enter key events application-wide on behalf of one dialog. The press is swallowed and
 * remembered, and the matching release clicks a button. The filter sits on the application for
 * this object's whole lifetime, so it sees key events for every widget before they arrive.
 */
#include "platform/desktop/EnterOnRelease.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QPushButton>

namespace {

bool isEnter(const QEvent* event) {
  const int key = static_cast<const QKeyEvent*>(event)->key();
  return key == Qt::Key_Return || key == Qt::Key_Enter;
}

}  // namespace

EnterOnRelease::EnterOnRelease(QDialog& dialog) : m_dialog(dialog) {
  qApp->installEventFilter(this);
}

EnterOnRelease::~EnterOnRelease() { qApp->removeEventFilter(this); }

bool EnterOnRelease::inDialog(QObject* watched) const {
  if (!watched->isWidgetType()) return false;
  // Any widget whose top-level window is the dialog counts, so presses in its child controls are
  // caught too.
  return static_cast<QWidget*>(watched)->window() == &m_dialog;
}

// A release whose press the dialog did not see (the press opened it) does
// nothing. Releases go on to whoever else watches for them.
bool EnterOnRelease::eventFilter(QObject* watched, QEvent* event) {
  const bool press = event->type() == QEvent::KeyPress;
  if ((!press && event->type() != QEvent::KeyRelease) || !isEnter(event) || !inDialog(watched))
    return false;
  if (press) {
    if (!static_cast<QKeyEvent*>(event)->isAutoRepeat()) m_pressed = true;
    return true;
  }
  if (m_pressed) {
    m_pressed = false;
    clickDefault();
  }
  return false;
}

void EnterOnRelease::clickDefault() {
  auto* focused = qobject_cast<QPushButton*>(m_dialog.focusWidget());
  // An enabled focused push button wins even when it is not the default.
  if (focused && focused->isEnabled()) return focused->click();
  for (QPushButton* button : m_dialog.findChildren<QPushButton*>())
    if (button->isDefault() && button->isEnabled()) return button->click();
}
