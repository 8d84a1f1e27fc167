/*
 * Runs the program's windows: the sign-in window at start and for re-sign-in, the main window with
 * the objects it needs, and the side dialogs it opens. The constructor ties the phone session,
 * balance query, call records and friends service to the deployment's addresses. runMainWindow
 * builds the main window's backend, panels, audio devices, notifications and call alert as locals,
 * publishes m_backend, m_window and m_recentCalls only while the window's loop runs, and clears
 * them afterwards; the callbacks other objects hold check those pointers and do nothing outside
 * that span. terminate sets a flag that makes later window runs return at once, then closes every
 * open modal loop.
 */
#include "app/DesktopWindows.h"

#include <QApplication>
#include <QDialog>

#include "Deployment.h"
#include "app/FreedesktopNotifications.h"
#include "app/IncomingCallAlert.h"
#include "app/PendingCallLink.h"
#include "app/PhoneBackend.h"
#include "audio/AlsaMixerVolume.h"
#include "audio/CVoiceTestDialog.h"
#include "audio/QtVoiceTestAudio.h"
#include "calls/CallControl.h"
#include "contacts/CContact.h"
#include "contacts/CFriendList.h"
#include "engine/EngineLibrary.h"
#include "engine/EngineSetup.h"
#include "history/CCall.h"
#include "mainwindow/CZEPSoftPhoneDlg.h"
#include "mainwindow/MainWindowLayout.h"
#include "mainwindow/SoundCardProbe.h"
#include "platform/DataFile.h"
#include "platform/DataFolder.h"
#include "platform/Services.h"
#include "settings/COptions.h"
#include "signin/CLogin.h"
#include "signin/CMainLogin.h"
#include "web/CCallInformation.h"
#include "web/FetchUrlText.h"

using namespace mainwindow;

// m_provisioning is given m_exchange, and m_session is given m_provisioning and this object, so
// each must already be constructed when the next one takes it.
DesktopWindows::DesktopWindows(Services& services, EngineLibrary& engine, QString engineLibraryPath)
    : m_services(services),
      m_engine(engine),
      m_engineLibraryPath(std::move(engineLibraryPath)),
      m_exchange(QString::fromUtf8(deployment::kProvisioningUrl),
                 QString::fromUtf8(deployment::kOperatorCode), services.network, services.messages),
      m_provisioning(m_exchange),
      m_session(engine, services, m_provisioning, *this),
      m_balance(QString::fromUtf8(deployment::kProvisioningUrl),
                QString::fromUtf8(deployment::kBalanceCode), services.network, *this),
      m_callRecords(services.messages),
      m_friends(
          QString::fromUtf8(deployment::kWebServiceUrl),
          [this] { return m_session.data().readyUserName; }, services.messages,
          [&messages = services.messages](const QString& url) {
            // The friends service fetches page text with FetchUrlText, given the message service.
            return FetchUrlText(url, messages);
          }) {}

DesktopWindows::~DesktopWindows() = default;

SignInServices DesktopWindows::signInServices() {
  return {m_engine,           m_session.registrationState(), m_provisioning,
          m_services.network, m_services.messages,           m_engineLibraryPath};
}

std::optional<SessionData> DesktopWindows::runSignIn(const QString& initialUserName) {
  // After terminate no window opens and the sign-in counts as cancelled.
  if (m_terminating) return std::nullopt;
  CMainLogin window(signInServices(), nullptr);
  // The session can reach the controller only while the window's loop runs; it is cleared before
  // the window is destroyed.
  m_session.setActiveSignIn(&window.controller());
  // Only the user name is prefilled: the flag is 0 and the reserved string and password are empty.
  window.controller().open(SavedLogin{0, QString(), initialUserName, QString()});
  const int result = window.exec();
  m_session.setActiveSignIn(nullptr);
  if (result != QDialog::Accepted) return std::nullopt;
  // An accepted window hands over the session data its controller built.
  return window.controller().session();
}

void DesktopWindows::runMainWindow(const MainWindowStart& start) {
  if (m_terminating) return;
  // The start values are adopted before any window object reads the session data.
  m_session.adopt(start);
  AlsaSoundCardProbe soundCard;
  PhoneBackend session(
      m_session, m_engine, m_services, m_balance, m_accounts, [this] { return runReSignIn(); },
      [this] { fetchCallRecords(); });
  CZEPSoftPhoneDlg window(m_services, session, soundCard);
  // attachCalls must come before the timer handler below, which uses session.calls() without a
  // null check.
  session.attachCalls(window.callView());
  window.setCallTimerHandler([&session](int timerId) { session.calls()->OnTimer(timerId); });
  // The panel is parented to the window, so Qt deletes it with the window; the raw pointer in the
  // redraw callback is valid only for this run.
  auto* recentCalls = new CCall(session.recentCalls(), &window);
  window.setRecentCallsPanel(recentCalls);
  session.setCallHistory(
      [this] {
        // Only the first count() entries of the records form the span the recent calls read.
        return std::span<const CallRecordsEntry>(m_callRecords.entries().data(),
                                                 static_cast<std::size_t>(m_callRecords.count()));
      },
      [&window] { return window.settings().callsKept; }, [recentCalls] { recentCalls->redraw(); });
  // Captures the local backend by reference, so it is reset to null once the window returns.
  m_recentCalls = [&session] { session.refreshRecentCalls(); };
  auto* contacts = new CContact(session.contacts(), m_services.messages, &window);
  window.setContactsPanel(contacts);
  session.loadContacts();
  contacts->redraw();
  // The folder is read from the window's settings at each use, so a later settings change takes
  // effect.
  session.calls()->features().setRecordingsFolder(
      [&window] { return window.settings().recordingsFolder; });
  session.setWindowRunners({[this] { runSettings(true); }, [this] { runFriendList(); },
                            [this] { runCallLog(); }, [this] { runAccountWindow(); },
                            [this] { showVoiceTest(); }});
  CVolumeOutWave speaker;
  CVolumeInXXX mic;
  window.setVolumeControls(speaker, mic);
  QtVoiceTestAudio voiceAudio;
  // Kept in a member so showVoiceTest can show it while the window runs; it holds pointers to the
  // local mic and speaker.
  m_voiceTest = new CVoiceTestDialog(
      voiceAudio, m_services.messages, datafolder::filePath(datafolder::kVoiceTestFile),
      [&session] { return session.anyLineHasCall(); }, &mic, &speaker, &window);
  FreedesktopNotifications notifications(QDBusConnection::sessionBus(),
                                         [&window](const QString& title, const QString& text) {
                                           window.showTrayMessage(title, text);
                                         });
  // The alert gets two window callbacks: whether the main window is visible and active, and
  // bringing it to the front.
  IncomingCallAlert alert(*session.calls(), m_engine, notifications,
                          {[&window] { return window.isVisible() && window.isActiveWindow(); },
                           [&window] { window.bringToFront(); }});
  // The observer is set only for this run and removed at its end, before the alert is destroyed.
  m_session.setCallObserver(&alert);
  // With a link handler, links are taken only while the main window runs; the target answers
  // whether the session is registered, and brings the window forward before calling a link.
  if (m_links)
    m_links->setTarget({[&session] { return session.isRegistered(); },
                        [&session, &window](const QString& link) {
                          window.bringToFront();
                          session.callLink(link);
                        }});
  // Published just before the loop, so the methods below reach the window and backend only while
  // it runs.
  m_backend = &session;
  m_window = &window;
  window.exec();
  if (m_links) m_links->clearTarget();
  m_session.setCallObserver(nullptr);
  delete m_voiceTest;  // before its devices go
  m_voiceTest = nullptr;
  // Cleared after the loop, since the window and backend the callbacks capture are locals about to
  // be destroyed.
  m_window = nullptr;
  m_backend = nullptr;
  m_recentCalls = nullptr;
}

void DesktopWindows::terminate() {
  if (m_terminating) return;
  m_terminating = true;
  // The session is ended first, then tellWithoutMessages is called on the backend and the window
  // is ended, before the modal loops are closed.
  m_session.endSession();
  if (m_backend) m_backend->tellWithoutMessages();
  if (m_window) m_window->endSession();
  closeModalWindows();
}

// Message boxes, the sign-in window and the side windows' dialogs run their
// own loops; each must end before the main window's can.
void DesktopWindows::closeModalWindows() {
  // At most 32 rounds, so a window that stays open after being closed cannot keep the loop going.
  constexpr int kMaxNested = 32;
  for (int round = 0; round < kMaxNested; ++round) {
    // Popups go first; each round closes one widget and looks again.
    if (QWidget* popup = QApplication::activePopupWidget()) {
      popup->close();
      continue;
    }
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal) return;
    // A dialog is rejected, so its exec returns Rejected and its caller takes the cancel path.
    if (auto* dialog = qobject_cast<QDialog*>(modal))
      dialog->reject();
    else
      modal->close();
  }
}

bool DesktopWindows::runReSignIn() {
  if (m_terminating) return false;
  // Unlike the start sign-in, this window takes this object as its second argument and opens with
  // the session's current login.
  CMainLogin window(signInServices(), this);
  m_session.setActiveSignIn(&window.controller());
  window.controller().open(m_session.data().login);
  // The main window is hidden during re-sign-in and brought back whatever the result.
  if (m_window) m_window->hide();
  const int result = window.exec();
  m_session.setActiveSignIn(nullptr);
  if (m_window) m_window->bringToFront();
  return result == QDialog::Accepted;
}

void DesktopWindows::setHeaderText(const QString& text) {
  if (m_window) m_window->setLabelText(kHeaderLabel, text);
}

void DesktopWindows::setFooterText(const QString& text) {
  if (m_window) m_window->setLabelText(kFooterLabel, text);
}

// The start-up's fetch: the recent calls panel shows what it brought.
void DesktopWindows::refreshCallRecords() {
  fetchCallRecords();
  // After the fetch the recent calls are refreshed, when the main window is running.
  if (m_recentCalls) m_recentCalls();
}

// The operator's records of this subscriber's calls, kept for the recent
// calls. An operator that names no page has none to fetch.
void DesktopWindows::fetchCallRecords() {
  const QString page = m_session.data().provisioning.callRecordsUrl;
  // An empty page address skips the fetch and leaves the kept records as they are.
  if (!page.isEmpty()) m_callRecords.FetchCallRecords(page, m_session.data().login.userName);
}

void DesktopWindows::closeMainWindow() {
  if (m_window) m_window->endWindow();
}

void DesktopWindows::setBalanceText(const QString& text) {
  if (m_window) m_window->setLabelText(kBalanceLabel, text);
}

void DesktopWindows::showBalanceHeaderAndFooter() {
  if (!m_window) return;
  for (int id : {kBalanceLabel, kHeaderLabel, kFooterLabel}) m_window->setLabelShown(id, true);
}

void DesktopWindows::setStatusText(const QString& text) {
  if (m_window) m_window->statusLine().show(text);
}

void DesktopWindows::showOffline(const QString& text) {
  if (m_window) m_window->statusLine().showOffline(text);
}

void DesktopWindows::showOnline() {
  if (m_window) m_window->statusLine().showOnline();
}

void DesktopWindows::showMainWindow() {
  if (m_window) m_window->bringToFront();
}

void DesktopWindows::adoptSignIn(const SavedLogin& login) { m_session.adoptSignIn(login); }

void DesktopWindows::restartEngine() { m_session.StartEngine(); }

void DesktopWindows::queryBalance() {
  m_balance.QueryBalance(m_session.data().login.userName, m_session.data().login.password);
}

SavedLogin DesktopWindows::currentLogin() const { return m_session.data().login; }

// Cancelling closes the main window.
void DesktopWindows::cancelAction() { closeMainWindow(); }

void DesktopWindows::runCallLog() {
  if (!m_window) return;
  // The call log window gets the web service address and the ready user name, not the saved login.
  CCallInformation window(QString::fromUtf8(deployment::kWebServiceUrl),
                          m_session.data().readyUserName, m_services.messages, m_window);
  window.exec();
}

void DesktopWindows::runFriendList() {
  if (!m_window) return;
  CFriendList window(m_friends, m_services.messages, m_window);
  window.exec();
}

// The panel opens beside the main window.
void DesktopWindows::showVoiceTest() {
  if (!m_window || !m_voiceTest) return;
  // The panel's top-left corner goes 8 pixels right of the main window frame's top-right corner.
  m_voiceTest->move(m_window->frameGeometry().topRight() + QPoint(8, 0));
  m_voiceTest->show();
  m_voiceTest->raise();
}

void DesktopWindows::runAccountWindow() {
  if (!m_window) return;
  const QString webService = QString::fromUtf8(deployment::kWebServiceUrl);
  // The first address is the web service's sign-up page, the second the web service itself.
  CLogin window(
      m_accounts, m_services.messages, m_services.shell,
      {webService + QStringLiteral("/NewUserSignUp.jsp?groupId=Brindlewave"), webService},
      [this] { return runSettings(false); }, m_window);
  if (window.exec() == QDialog::Accepted) switchToDefaultAccount();
}

void DesktopWindows::switchToDefaultAccount() {
  const std::optional<int> index = m_accounts.defaultIndex();
  // Needs a running main window and backend and a default account; otherwise nothing happens.
  if (!m_window || !m_backend || !index) return;
  // A held call counts too, since anyLineHasCall includes held lines.
  if (m_backend->anyLineHasCall()) {
    showMessage(QStringLiteral("Call is in progress"));
    return;
  }
  const AccountRecord& account = m_accounts.slot(*index);
  setStatusText(QStringLiteral("Registering ") + account.userName + QStringLiteral("..."));
  const EngineConnection::SwitchResult result = m_session.switchAccount(
      {account.registrar, account.userName, account.password, account.proxy, account.realm});
  // Registration is judged by the ready user name left after the switch: empty means not
  // registered.
  const QString user = m_session.data().readyUserName;
  m_backend->setRegistered(!user.isEmpty());
  setStatusText(user.isEmpty() ? QStringLiteral("Not registered")
                               : QStringLiteral("Ready : ") + user);
  // The switch's message is shown only when it did not register.
  if (!result.registered) showMessage(result.message);
}

bool DesktopWindows::runSettings(bool switchOnChange) {
  if (!m_window || !m_backend) return false;
  // The page starts from the main window's texts; the file's fields
  // replace them as far as it can be read.
  ApplicationSettings current;
  current.numberOfCalls = m_window->settings().callsKept;
  current.recordLocation = m_window->settings().recordingsFolder;
  // A missing codec file gives no priorities, and so does one that decode rejects.
  const auto codecBytes = datafile::read(datafolder::filePath(datafolder::kCodecFile));
  // Nothing but its page reads the network file.
  const QString networkFile = datafolder::filePath(datafolder::kNetworkFile);
  GeneralSettings settings(*this);
  COptions window(
      {settings, ApplicationSettings::load(current), *this,
       codecBytes ? codecpriorities::decode(*codecBytes) : std::nullopt,
       NetworkSettings::read(datafile::read(networkFile).value_or(QByteArray())),
       [networkFile](const QByteArray& fileBytes) { datafile::writeWhole(networkFile, fileBytes); },
       [this](const QString& text) { showMessage(text); }, &m_accounts},
      m_window);
  const bool accepted = window.exec() == QDialog::Accepted;
  // Only the main window's own settings command switches accounts, and only when the page changed
  // the default account.
  if (accepted && switchOnChange && window.defaultAccountChanged()) switchToDefaultAccount();
  return accepted;
}

void DesktopWindows::setAlwaysOnTop(bool onTop) {
  if (m_window) m_window->setAlwaysOnTop(onTop);
}

AutostartService& DesktopWindows::autostart() { return m_services.autostart; }

void DesktopWindows::adoptCallSettings(const QString& numberOfCalls,
                                       const QString& recordLocation) {
  if (!m_window || !m_backend) return;
  m_window->setCallSettings(
      numberOfCalls, recordLocation.isEmpty() ? datafolder::workingFolder() : recordLocation);
  // The new limit is applied to the call log right away through trimCallLog.
  m_backend->trimCallLog(numberOfCalls);
}

bool DesktopWindows::saveSettings(const QByteArray& fileBytes) {
  return datafile::replaceExisting(datafolder::filePath(datafolder::kApplicationFile), fileBytes);
}

void DesktopWindows::showMessage(const QString& text) { m_services.messages.show(text); }

void DesktopWindows::saveCodecFile(const QByteArray& fileBytes) {
  datafile::replaceExisting(datafolder::filePath(datafolder::kCodecFile), fileBytes);
}

QStringList DesktopWindows::engineCodecs() { return m_engine.codecs(); }

// Registration reads the file at every start; a registered engine takes the
// new order at once.
void DesktopWindows::applyCodecs() {
  // With no main window running, or while unregistered, nothing is applied here.
  if (m_backend && m_backend->isRegistered()) enginesetup::applyCodecPriorities(m_engine);
}
