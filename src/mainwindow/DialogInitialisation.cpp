/*
 * Runs the main window's start-up in a fixed order against the view and the backend. It warns when
 * no sound card is found, resets the view's controls, and loads the stored settings into the
 * caller's MainWindowSettings. It then starts the engine and, only if that succeeds, shows the
 * registered state.
 */
#include "mainwindow/DialogInitialisation.h"

#include "mainwindow/MainWindowBackend.h"
#include "mainwindow/MainWindowView.h"
#include "mainwindow/Popups.h"
#include "mainwindow/SoundCardProbe.h"
#include "platform/DataFolder.h"

DialogInitialisation::DialogInitialisation(MainWindowView& view, MainWindowBackend& session,
                                           Popups& popups, SoundCardProbe& soundCard)
    : m_view(view), m_session(session), m_popups(popups), m_soundCard(soundCard) {}

bool DialogInitialisation::run(MainWindowSettings& settings) {
  // A missing sound card only produces a message, and start-up carries on.
  if (!m_soundCard.present()) m_popups.message(QStringLiteral("Sound Card Not Detected "));

  m_view.markInitialised();
  m_view.checkOnlyLine(0);
  m_view.focusNumberEntry();
  m_view.clearControls();

  const ApplicationSettings stored = m_session.storedSettings();
  // The caller's settings are overwritten; when no record location is stored, the working folder
  // stands in.
  settings = MainWindowSettings{stored.callsKeptOrDefault(),
                                stored.recordLocationOr(datafolder::workingFolder())};
  m_view.setAlwaysOnTop(stored.alwaysOnTop == 1);
  if (stored.launchAtStartup == 1) m_session.keepAutostart();
  if (!m_session.hasDefaultAccount()) m_view.clearSignInForm();
  m_view.addTrayIcon();

  // The backend clears its line records and flags first, and then the view resets what it shows.
  m_session.resetCallDisplay();
  m_view.resetCallDisplay();
  // On failure the window closes, and the balance query, texts and registered mark are skipped.
  if (!m_session.startEngine()) {
    m_view.closeWindow();
    return false;
  }

  m_session.queryBalance();
  m_view.showHeaderAndFooter(m_session.headerText(), m_session.footerText());
  m_view.setStatusText(QStringLiteral("Ready : ") + m_session.readyUserName());
  m_session.setRegistered(true);
  m_view.showSignInForm(false);
  return true;
}
