#include "mainwindow/Popups.h"

#include "mainwindow/MainWindowView.h"
#include "mainwindow/PopupGuard.h"
#include "platform/Services.h"

Popups::Popups(MainWindowView& view, MessageBoxService& messages, PopupGuard& guard)
    : m_view(view), m_messages(messages), m_guard(guard) {}

bool Popups::guardSet() const { return m_guard.isSet(); }

void Popups::message(const QString& text) {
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
