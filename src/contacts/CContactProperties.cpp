/*
 * The modal contact editor: two groups of line edits, a Home/Office choice for the address, and
 * OK/Cancel. The edits are kept in m_edits, indexed by ContactRecord field, so fill() and form()
 * copy between the record and the form in one loop. Fields without an edit, the address type and
 * seqno, are skipped there; the address type goes through the radio buttons instead. runNew and
 * runEdit set m_editing and the old name before exec(), and accept() validates the form, then
 * edits or adds through ContactsPanel.
 */
#include "contacts/CContactProperties.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <span>

#include "contacts/ContactValidation.h"
#include "contacts/ContactsPanel.h"
#include "platform/Services.h"

namespace {

using F = ContactRecord::Field;

// Ties a record field to its control id and label; the tables below give each group's row order.
struct FormField {
  F field;
  int controlId;
  const char* label;
};

constexpr FormField kDetails[] = {
    {F::kName, 1098, "Name"},        {F::kNickname, 1244, "Nick Name"},
    {F::kAddress, 1099, "Address"},  {F::kCity, 1100, "City"},
    {F::kState, 1101, "State"},      {F::kCountry, 1102, "Country"},
    {F::kPincode, 1103, "Pin Code"},
};
constexpr FormField kMethods[] = {
    {F::kPhone, 1104, "Phone"}, {F::kPager, 1105, "Pager"}, {F::kMobile, 1106, "Mobile"},
    {F::kFax, 1107, "Fax"},     {F::kEmail, 1108, "Email"},
};

// The address type codes stored in kAddressType.
const QString kOffice = QStringLiteral("OA");
const QString kHome = QStringLiteral("HA");

}  // namespace

CContactProperties::CContactProperties(ContactsPanel& contacts, MessageBoxService& messages,
                                       QWidget* parent)
    : QDialog(parent), m_contacts(contacts), m_messages(messages) {
  setProperty("controlId", 187);
  setWindowTitle(QStringLiteral("Contact"));
  buildForm();
}

void CContactProperties::buildForm() {
  const auto group = [this](const char* title, std::span<const FormField> fields) {
    auto* box = new QGroupBox(QString::fromUtf8(title), this);
    auto* form = new QFormLayout(box);
    for (const FormField& entry : fields) {
      auto* edit = new QLineEdit(box);
      edit->setProperty("controlId", entry.controlId);
      m_edits[entry.field] = edit;
      form->addRow(QString::fromUtf8(entry.label), edit);
      // Home and Office sit on their own unlabelled row right below Address.
      if (entry.field == F::kAddress) {
        m_home = new QRadioButton(QStringLiteral("Home"), box);
        m_office = new QRadioButton(QStringLiteral("Office"), box);
        m_home->setProperty("controlId", 1245);
        m_office->setProperty("controlId", 1246);
        auto* kind = new QHBoxLayout;
        kind->addWidget(m_home);
        kind->addWidget(m_office);
        form->addRow(QString(), kind);
      }
    }
    return box;
  };
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setProperty("controlId", 1120);
  buttons->button(QDialogButtonBox::Cancel)->setProperty("controlId", 1034);
  connect(buttons, &QDialogButtonBox::accepted, this, &CContactProperties::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(group("Enter Details", kDetails));
  layout->addWidget(group("Contact Methods", kMethods));
  layout->addWidget(buttons);
}

bool CContactProperties::runNew() {
  m_editing = false;
  fill(ContactRecord{});
  return exec() == QDialog::Accepted;
}

bool CContactProperties::runEdit(const QString& name) {
  // The first contact with that exact name is edited. When no contact has the name, it returns
  // false without showing the form.
  const ContactRecord* contact = m_contacts.contacts().firstNamed(name);
  if (!contact) return false;
  m_editing = true;
  // Kept so accept() can find the contact even after the name field has been changed.
  m_oldName = name;
  fill(*contact);
  return exec() == QDialog::Accepted;
}

void CContactProperties::fill(const ContactRecord& contact) {
  for (int field = 0; field < ContactRecord::kFieldCount; ++field)
    if (m_edits[field]) m_edits[field]->setText(contact.fields[field]);
  // Anything but the office code, including the empty field of a new record, checks Home.
  const bool office = contact.field(F::kAddressType) == kOffice;
  m_office->setChecked(office);
  m_home->setChecked(!office);
  m_edits[F::kName]->setFocus(Qt::OtherFocusReason);
}

ContactRecord CContactProperties::form() const {
  ContactRecord record;
  for (int field = 0; field < ContactRecord::kFieldCount; ++field)
    if (m_edits[field]) record.fields[field] = m_edits[field]->text();
  // One of the two codes is always written: Home whenever Office is unchecked.
  record.field(F::kAddressType) = m_office->isChecked() ? kOffice : kHome;
  return record;
}

// Enter anywhere in the form comes here too (OK is the default button).
void CContactProperties::accept() {
  const ContactRecord record = form();
  if (const auto failure = validateContact(record)) {
    m_messages.show(*failure);
    m_edits[F::kName]->setFocus(Qt::OtherFocusReason);
    return;
  }
  // An edit closes the form whatever the panel does. An add keeps the form open when the panel
  // refuses, for example when the book is full; the panel shows that message itself.
  if (m_editing)
    m_contacts.editContact(m_oldName, record);
  else if (m_contacts.addContact(record) != ContactsPanel::Outcome::Done)
    return;
  QDialog::accept();
}
