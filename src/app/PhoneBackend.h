#pragma once

#include <functional>
#include <memory>
#include <span>

#include "account/SavedLogin.h"
#include "calls/CallEndHooks.h"
#include "contacts/ContactStore.h"
#include "contacts/ContactsPanel.h"
#include "history/CallLogStore.h"
#include "history/RecentCalls.h"
#include "mainwindow/MainWindowBackend.h"
#include "platform/DataFolder.h"
#include "platform/SaveDelay.h"

class AccountTable;
class BalanceQuery;
class CallControl;
class CallView;
class EngineLibrary;
class EngineConnection;
struct Services;

// What the main window asks of the program, over the engine connection, call control, the
// engine binding, the balance query and the account table. UI thread only.
class PhoneBackend : public MainWindowBackend, private CallEndHooks, private ContactsHost {
 public:
  // Runs the sign-in window in re-sign-in mode; true when it signed in.
  using ReSignInRunner = std::function<bool()>;
  // Fetches the operator's call records of the signed-in subscriber.
  using CallRecordsFetch = std::function<void()>;

  PhoneBackend(EngineConnection& phone, EngineLibrary& engine, Services& services,
               BalanceQuery& balance, AccountTable& accounts, ReSignInRunner runReSignIn,
               CallRecordsFetch fetchCallRecords);
  ~PhoneBackend() override;

  // Call control, over the main window's view of it. Until then no call
  // command does anything.
  void attachCalls(CallView& view);
  CallControl* calls() { return m_calls.get(); }

  // The local call log and the recent calls panel's tree.
  RecentCalls& recentCalls() { return m_recent; }
  using ServerRecords = std::function<std::span<const CallRecordsEntry>()>;
  using CallsKeptSetting = std::function<QString()>;
  // Where the recent calls come from and how the panel shows a change.
  void setCallHistory(ServerRecords records, CallsKeptSetting callsKept,
                      std::function<void()> redraw);
  // Rebuilds the panel's tree from the operator's records and the log.
  void refreshRecentCalls() override;

  // The contact book, read from its file once the main window exists.
  ContactsPanel& contacts() { return m_contacts; }
  void loadContacts();
  // The program is being ended from outside: what saving would tell the
  // user goes to the standard error instead of a message box.
  void tellWithoutMessages() { m_tellQuietly = true; }

  bool isRegistered() const override;
  void setRegistered(bool registered) override;
  bool hasDefaultAccount() const override;
  void resetCallDisplay() override;
  bool startEngine() override;
  void shutdownEngine() override;
  void queryBalance() override;
  QString readyUserName() const override;
  QString headerText() const override;
  QString footerText() const override;
  QString feedbackAddress() const override;
  QString myAccountAddress() const override;
  bool currentLineHasCall() const override;
  bool currentLineBusy() const override;
  void dialOrHangUp() override;
  void functionKey(int lineButton) override;
  void keyCharacter(QChar character) override;
  void callCommand(int controlId) override;
  void userAction() override;
  void prepareReSignIn() override;
  bool reSignInFailed() const override;
  void runReSignInWindow() override;
  void saveOnQuit() override;
  void saveStores() override;
  ApplicationSettings storedSettings() const override;
  void keepAutostart() override;
  void runSettingsWindow() override;
  void runFriendListWindow() override;
  void runCallLogWindow() override;
  void runAccountWindow() override;
  bool anyLineHasCall() const override;
  void showVoiceTest() override;
  // The app's windows behind the commands.
  struct WindowRunners {
    std::function<void()> settings;
    std::function<void()> friendList;
    std::function<void()> callLog;
    std::function<void()> account;
    std::function<void()> voiceTest;
  };
  void setWindowRunners(WindowRunners runners) { m_windowRunners = std::move(runners); }
  // The call log's lists trimmed to a new "Number of Calls".
  void trimCallLog(const QString& callsKept);
  // A click-to-call link: its number is dialled as one called from a list;
  // a link without a number shows why.
  void callLink(const QString& link);

 private:
  // CallEndHooks
  void logEndedCall(const LineRecord& ended) override;
  void fetchCallRecords() override;
  // ContactsHost, which the recent calls panel uses too
  bool selectedLineBusy() const override;
  void dialNumber(const QString& number) override;
  void showMessage(const QString& text) override;
  void showNumber(const QString& text) override;
  bool confirm(const QString& question) override;
  void contactsChanged() override;
  void tell(const QString& text);

  EngineConnection& m_phone;
  EngineLibrary& m_engine;
  Services& m_services;
  BalanceQuery& m_balance;
  AccountTable& m_accounts;
  ReSignInRunner m_runReSignIn;
  CallRecordsFetch m_fetchCallRecords;
  std::unique_ptr<CallControl> m_calls;
  CallView* m_callView = nullptr;
  RecentCalls m_recent{*this};
  ContactsPanel m_contacts{*this};
  bool m_tellQuietly = false;
  ContactStore m_contactStore{m_contacts.contacts(), datafolder::filePath(datafolder::kContactFile),
                              [this](const QString& text) { tell(text); }};
  CallLogStore m_callLogStore{m_recent.log(), datafolder::filePath(datafolder::kCallLogFile)};
  // A change to either is saved, with whatever else changed, once changes
  // have been quiet for a while.
  SaveDelay m_saveSoon{[this] { saveStores(); }};
  ServerRecords m_serverRecords;
  CallsKeptSetting m_callsKept;
  std::function<void()> m_redrawRecentCalls;
  WindowRunners m_windowRunners;
  SavedLogin m_keptLogin;
};
