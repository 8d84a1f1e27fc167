/*
 * Carries out the window's commands that are not call control. It asks the backend about
 * registration and calls, the view about busy side windows, and the popups about their guard. Then
 * it opens a popup, the settings menu, a shell address or the quit sequence.
 */
#include "mainwindow/MainCommands.h"

#include "mainwindow/MainWindowBackend.h"
#include "mainwindow/MainWindowView.h"
#include "mainwindow/Popups.h"
#include "mainwindow/QuitSequence.h"
#include "platform/Services.h"
#include "platform/ShellAddress.h"

MainCommands::MainCommands(MainWindowView& view, MainWindowBackend& session, ShellService& shell,
                           Popups& popups, QuitSequence& quit)
    : m_view(view), m_session(session), m_shell(shell), m_popups(popups), m_quit(quit) {}

// Never true while unregistered, so the sign-in form's commands are never blocked by a side
// window.
bool MainCommands::busyWhileRegistered() const {
  return m_session.isRegistered() && m_view.sideWindowBusy();
}

void MainCommands::help() {
  if (!m_popups.guardSet()) m_popups.aboutBox();
}

void MainCommands::aboutMenu() {
  // Does nothing while busy or while the popup guard is set; during a call it shows a message in
  // place of the about box.
  if (busyWhileRegistered() || m_popups.guardSet()) return;
  if (m_session.currentLineHasCall())
    m_popups.message(QStringLiteral("Call is in progress"));
  else
    m_popups.aboutBox();
}

void MainCommands::exitMenu() {
  if (!busyWhileRegistered()) m_quit.run();
}

void MainCommands::myAccount() {
  if (!m_session.isRegistered()) {
    m_popups.message(QStringLiteral("You are not Registered"));
    return;
  }
  // The address is opened only when ShellAddress accepts it as a web page; otherwise the refusal
  // text is shown.
  if (const auto page = ShellAddress::webPage(m_session.myAccountAddress()))
    m_shell.open(page->toString(QUrl::FullyEncoded));
  else
    m_popups.message(kNotAWebPageText);
}

void MainCommands::feedback() {
  const auto mail =
      ShellAddress::mailTo(m_session.feedbackAddress(), QStringLiteral("PC Kestrovia Feedback"));
  // An address ShellAddress does not accept as mail gets the refusal text; a mailto that the shell
  // fails to open gets its own message.
  if (!mail)
    m_popups.message(kNotAnEmailAddressText);
  else if (!m_shell.open(mail->toString(QUrl::FullyEncoded)))
    m_popups.message(QStringLiteral("Outlook is not configured on your system"));
}

void MainCommands::settings() {
  // The settings menu stays closed while the selected line has a call.
  if (!m_session.currentLineHasCall()) m_view.popUpSettingsMenu();
}

void MainCommands::games() { m_view.focusNumberEntry(); }

void MainCommands::minimise() { m_view.minimise(); }
