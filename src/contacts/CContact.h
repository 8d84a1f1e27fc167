#pragma once

#include <QWidget>
#include <optional>

class CButtonST;
class CContactProperties;
class HoverCard;
class ContactsPanel;
class MessageBoxService;
class QLineEdit;
class QMenu;
class QTreeWidget;

// The contacts panel over the main window's dial pad: the contact book's
// names with a hover card each, a name filter, and the Options menu that
// adds, calls, edits and deletes. Hidden, not destroyed.
class CContact : public QWidget {
  Q_OBJECT

 public:
  CContact(ContactsPanel& contacts, MessageBoxService& messages, QWidget* parent);

  // Draws the list again from the panel's items.
  void redraw();
  QTreeWidget* tree() const { return m_tree; }
  HoverCard* hoverCard() const { return m_card; }
  QLineEdit* filter() const { return m_filter; }
  CContactProperties& editor() const { return *m_editor; }
  // The Options menu as it would open now, for its enabled commands.
  QMenu* optionsMenu();
  void addContact();
  void callSelected();
  void editSelected();
  void deleteSelected();

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildControls();
  std::optional<int> selectedRow() const;
  QString selectedName() const;
  void select(std::optional<int> row);

  ContactsPanel& m_contacts;
  MessageBoxService& m_messages;
  QTreeWidget* m_tree = nullptr;
  HoverCard* m_card = nullptr;
  QLineEdit* m_filter = nullptr;
  CButtonST* m_options = nullptr;
  QMenu* m_menu = nullptr;
  CContactProperties* m_editor = nullptr;
};
