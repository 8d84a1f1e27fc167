/*
 * Every way out ends in closingRoutine. run asks, may refuse, and shuts the engine down when
 * registered. confirmAndClose only asks. endSession neither asks nor refuses, but still shuts the
 * engine down when registered.
 */
#include "mainwindow/QuitSequence.h"

#include "mainwindow/MainWindowBackend.h"
#include "mainwindow/MainWindowView.h"
#include "mainwindow/Popups.h"

QuitSequence::QuitSequence(MainWindowView& view, MainWindowBackend& session, Popups& popups)
    : m_view(view), m_session(session), m_popups(popups) {}

void QuitSequence::run() {
  // With a popup already open, nothing happens, so no confirm box stacks on top of it.
  if (m_popups.guardSet()) return;
  if (m_session.isRegistered() && m_session.currentLineHasCall()) {
    m_popups.message(QStringLiteral("Please disconnect call first"));
    return;
  }
  if (!m_popups.confirmQuit()) return;
  if (m_session.isRegistered()) m_session.shutdownEngine();
  closingRoutine();
}

void QuitSequence::confirmAndClose() {
  if (m_popups.confirmQuit()) closingRoutine();
}

void QuitSequence::endSession() {
  if (m_session.isRegistered()) m_session.shutdownEngine();
  closingRoutine();
}

// Saving comes first, before the window and its tray icon go away.
void QuitSequence::closingRoutine() {
  m_session.saveOnQuit();
  m_view.removeTrayIcon();
  m_view.closeWindow();
}
