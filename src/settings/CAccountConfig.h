#pragma once

#include <QWidget>
#include <functional>

#include "account/AccountPage.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

// The settings window's account page: edits the account table's slot whose
// tree item ("Account 1" ... "Account 8") is selected. Ok stores the slot and
// closes the window; the caller restarts the registration when the default
// account changed.
class CAccountConfig : public QWidget {
  Q_OBJECT

 public:
  using ShowMessage = std::function<void(const QString& text)>;
  // The edits the page's code and tests refer to by name.
  enum ControlId {
    kItemEdit = 1025,
    kUserNameEdit = 1026,
    kPasswordEdit = 1027,
    kRegistrarEdit = 1029
  };

  CAccountConfig(AccountTable& accounts, ShowMessage showMessage, QWidget* parent);

  // The page for the tree item's slot.
  void showItem(const QString& itemText);
  void OnApply();
  void OnOk();
  bool defaultAccountChanged() const { return m_page.defaultAccountChanged(); }
  QLineEdit* edit(int controlId) const;
  QCheckBox* defaultCheck() const { return m_default; }
  QPushButton* button(int controlId) const;

 signals:
  void closeRequested(bool accepted);

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void buildControls();
  AccountPage::Fields fields() const;
  // True when stored; otherwise the message is shown.
  bool store();

  AccountPage m_page;
  ShowMessage m_showMessage;
  QLineEdit* m_item = nullptr;
  QLineEdit* m_userName = nullptr;
  QLineEdit* m_password = nullptr;
  QLineEdit* m_contact = nullptr;
  QLineEdit* m_registrar = nullptr;
  QLineEdit* m_realm = nullptr;
  QLineEdit* m_expires = nullptr;
  QLineEdit* m_proxy = nullptr;
  QCheckBox* m_default = nullptr;
  QPushButton* m_apply = nullptr;
};
