#pragma once

#include <QDialog>
#include <QPoint>
#include <functional>

class AccountTable;
class MessageBoxService;
class QCheckBox;
class QLineEdit;
class ShellService;

// The manual account window: a borderless skinned dialog in which the user
// types a SIP server, phone id and pin. Register stores them in the account
// table and closes with OK; registering the default account is the caller's
// business.
class CLogin : public QDialog {
  Q_OBJECT
 public:
  enum ControlId {
    kServerEdit = 1122,
    kPhoneIdEdit = 1123,
    kPhonePinEdit = 1124,
    kRegisterButton = 1130,
    kCloseButton = 1131,
    kAccountsButton = 1148,
    kSaveCheck = 1193,
    kSignUpButton = 1259,
    kHomePageButton = 1261,
  };
  inline static const QPoint kScreenPosition{370, 250};

  struct Links {
    QString signUpPage;  // the operator's "/NewUserSignUp.jsp?groupId=Brindlewave"
    QString homePage;    // the operator web service's root
  };
  // Runs the settings window; true when it ended with OK.
  using SettingsRunner = std::function<bool()>;

  CLogin(AccountTable& accounts, MessageBoxService& messages, ShellService& shell, Links links,
         SettingsRunner runSettings, QWidget* parent = nullptr);

  void OnRegister();
  void OnCancel();
  void OnAccounts();
  void OnSignUp();
  void OnHomePage();

 protected:
  void showEvent(QShowEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  void createControls();
  void fillFromDefaultAccount(bool withServer);

  AccountTable& m_accounts;
  MessageBoxService& m_messages;
  ShellService& m_shell;
  Links m_links;
  SettingsRunner m_runSettings;
  QLineEdit* m_server = nullptr;
  QLineEdit* m_phoneId = nullptr;
  QLineEdit* m_phonePin = nullptr;
  QCheckBox* m_save = nullptr;
  QPoint m_dragOffset;
};
