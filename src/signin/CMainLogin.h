/*
 * Declares the sign-in dialog, which is both the Qt window and the SignInView that its
 * SignInController talks to. It owns the controller and keeps plain pointers to child widgets that
 * are parented to the dialog and deleted with it. The control ids travel with the widgets, either
 * through their constructors or in a "controlId" property.
 */
#pragma once

#include <QDialog>
#include <QPoint>
#include <memory>

#include "signin/SignInController.h"

class CButtonST;
class CZEPLabel;
class QCheckBox;
class QLineEdit;
class QProgressBar;

// The sign-in window: a borderless skinned dialog. It binds its controls and
// forwards to SignInController.
class CMainLogin : public QDialog, public SignInView {
  Q_OBJECT
 public:
  enum ControlId {
    kUserNameEdit = 1026,
    kPasswordEdit = 1027,
    kSavePasswordCheck = 1269,
    kSignInButton = 1302,
    kCloseButton = 1304,
    kStatusLabel = 1305,
    kProgressPicture = 1313,
    kBackgroundPicture = 1298,
    kUserNameLabel = 1199,
    kPasswordLabel = 1200,
  };
  // The maximum number of characters in each of the user name and password edits.
  static constexpr int kCredentialLimit = 40;

  CMainLogin(SignInServices services, ReSignInHost* reSignInHost, QWidget* parent = nullptr);
  ~CMainLogin() override;

  // Lets outside code call open before the window is shown, or read the session after an Accepted
  // close; the reference lives as long as the dialog.
  SignInController& controller() { return *m_controller; }

  // SignInView
  QString userName() const override;
  QString password() const override;
  bool savePasswordChecked() const override;
  void setCredentials(const QString& userName, const QString& password, bool savePassword) override;
  QString statusText() const override;
  void setStatusText(const QString& text) override;
  void setEditsEnabled(bool enabled) override;
  void showProgress(bool shown) override;
  // Ends the dialog with Accepted or Rejected on the first call only.
  void close(Result result) override;

 protected:
  bool focusNextPrevChild(bool next) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void createControls();
  void OnSignIn();
  void OnClose();
  void focusNextInCycle();

  // Built in the constructor after the controls exist, and destroyed with the dialog.
  std::unique_ptr<SignInController> m_controller;
  CZEPLabel* m_background = nullptr;
  QLineEdit* m_userName = nullptr;
  QLineEdit* m_password = nullptr;
  QCheckBox* m_savePassword = nullptr;
  CButtonST* m_signIn = nullptr;
  CButtonST* m_close = nullptr;
  CZEPLabel* m_status = nullptr;
  QProgressBar* m_progress = nullptr;
  QPoint m_dragOffset;
  // Set by the first close, so later closes from the controller do not call done again.
  bool m_closed = false;
};
