#include "mainwindow/Popups.h"

#include "mainwindow/MainWindowView.h"
#include "mainwindow/PopupGuard.h"
#include "platform/Services.h"

Popups::Popups(MainWindowView& view, MessageBoxService& messages, PopupGuard& guard)
    : m_view(view), m_messages(messages), m_guard(guard) {}

bool Popups::guardSet() const { return m_guard.isSet(); }

// One message at a time: an event that arrives while one is open (every
// call event without a network, say) would otherwise stack another on it.
void Popups::message(const QString& text) {
  if (m_guard.isSet()) return;
  m_view.hideSideWindows();
  PopupGuard::Scope shown(m_guard);
  m_messages.show(text);
}

bool Popups::confirmQuit() {
  m_view.hideSideWindows();
  PopupGuard::Scope shown(m_guard);
  return m_messages.askOkCancel(QStringLiteral("Are you sure you want to close Application"),
                                QStringLiteral("Confirm to Quit")) == MessageBoxService::Answer::Ok;
}

void Popups::aboutBox() {
  PopupGuard::Scope shown(m_guard);
  m_view.showAboutBox();
}
