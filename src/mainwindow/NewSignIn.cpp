/*
 * Starts a new sign-in from the main window. It refuses when not registered, while a side window
 * is busy, while a popup is open or during a call. Otherwise it prepares the session, lets engine
 * results arrive, and opens the sign-in window unless the old account failed.
 */
#include "mainwindow/NewSignIn.h"

#include "mainwindow/MainWindowBackend.h"
#include "mainwindow/MainWindowView.h"
#include "mainwindow/Popups.h"

NewSignIn::NewSignIn(MainWindowView& view, MainWindowBackend& session, Popups& popups)
    : m_view(view), m_session(session), m_popups(popups) {}

void NewSignIn::run() {
  if (!m_session.isRegistered()) {
    m_popups.message(QStringLiteral("You are not Registered"));
    return;
  }
  // These two refuse without a message; under an open popup, message() would show nothing anyway.
  if (m_view.sideWindowBusy() || m_popups.guardSet()) return;
  if (m_session.currentLineBusy()) {
    m_popups.message(QStringLiteral("Call is in progress"));
    return;
  }
  m_view.hideSideWindows();
  m_session.prepareReSignIn();
  // Only queued events run during this wait, so reSignInFailed sees what the engine reported.
  m_view.waitForEngine(kEngineWaitMs);
  // The shut-down engine may have reported the old account's failure.
  if (m_session.reSignInFailed()) {
    m_view.closeWindow();
    return;
  }
  m_session.runReSignInWindow();
}
