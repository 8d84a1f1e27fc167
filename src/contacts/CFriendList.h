#pragma once

#include <QDialog>
#include <optional>

class CAddToFriend;
class FriendList;
class MessageBoxService;
class QTreeWidget;

// The "Friend List" window: the operator's list of the subscriber's
// friends, read again at every opening and after every change. Run modally.
class CFriendList : public QDialog {
  Q_OBJECT

 public:
  CFriendList(FriendList& friends, MessageBoxService& messages, QWidget* parent);

  QTreeWidget* list() const { return m_list; }
  CAddToFriend& form() const { return *m_form; }
  void addFriend();
  void editFriend();
  void deleteFriend();

 private:
  void refill();
  std::optional<std::size_t> selectedRow() const;

  FriendList& m_friends;
  MessageBoxService& m_messages;
  QTreeWidget* m_list = nullptr;
  CAddToFriend* m_form = nullptr;
};
