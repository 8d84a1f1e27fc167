#pragma once

#include <QDialog>
#include <optional>

#include "contacts/FriendList.h"

class MessageBoxService;
class QLineEdit;

// The friend form ("Add Friend"): a new friend, or the selected one changed.
// OK checks the form and sends the request; it closes only when the operator
// took the change.
class CAddToFriend : public QDialog {
  Q_OBJECT

 public:
  CAddToFriend(FriendList& friends, MessageBoxService& messages, QWidget* parent);

  bool runNew();
  bool runEdit(std::size_t row);

  FriendRecord form() const;
  QLineEdit* nameEdit() const { return m_name; }
  QLineEdit* pcPhoneEdit() const { return m_pcPhone; }
  QLineEdit* speedDialEdit() const { return m_speedDial; }

 public slots:
  void accept() override;

 private:
  void fill(const FriendRecord& record);

  FriendList& m_friends;
  MessageBoxService& m_messages;
  std::optional<std::size_t> m_editedRow;
  QLineEdit* m_name = nullptr;
  QLineEdit* m_nickname = nullptr;
  QLineEdit* m_pcPhone = nullptr;
  QLineEdit* m_fax = nullptr;
  QLineEdit* m_speedDial = nullptr;
};
