#pragma once

#include <QDialog>
#include <array>

#include "contacts/ContactRecord.h"

class ContactsPanel;
class MessageBoxService;
class QLineEdit;
class QRadioButton;

// The modal contact form ("Contact"): a new contact, or the selected one
// changed. OK checks the form first; a failed check keeps the form open
// with the focus on the name.
class CContactProperties : public QDialog {
  Q_OBJECT

 public:
  CContactProperties(ContactsPanel& contacts, MessageBoxService& messages, QWidget* parent);

  // True when the user saved the form.
  bool runNew();
  bool runEdit(const QString& name);

  // The form as a record; `seqno` stays empty.
  ContactRecord form() const;
  QLineEdit* edit(ContactRecord::Field field) const { return m_edits[field]; }
  QRadioButton* officeButton() const { return m_office; }

 public slots:
  void accept() override;

 private:
  void buildForm();
  void fill(const ContactRecord& contact);

  ContactsPanel& m_contacts;
  MessageBoxService& m_messages;
  std::array<QLineEdit*, ContactRecord::kFieldCount> m_edits{};
  QRadioButton* m_home = nullptr;
  QRadioButton* m_office = nullptr;
  bool m_editing = false;
  QString m_oldName;
};
