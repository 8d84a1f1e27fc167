/*
 * Builds the Add Friend form with five line edits and OK/Cancel, and runs it either blank for a
 * new friend or filled from one row of the friend list. runNew and runEdit set m_editedRow before
 * exec(), and accept() reads it to choose between updating that row and adding. The dialog closes
 * only when the check passes and the friend list reports the request sent.
 */
#include "contacts/CAddToFriend.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

#include "platform/Services.h"

CAddToFriend::CAddToFriend(FriendList& friends, MessageBoxService& messages, QWidget* parent)
    : QDialog(parent), m_friends(friends), m_messages(messages) {
  setProperty("controlId", 306);
  setWindowTitle(QStringLiteral("Add Friend"));
  auto* layout = new QFormLayout(this);
  // Each edit gets its control id as a property and its own labelled row, in call order.
  const auto field = [&](int id, const char* label) {
    auto* edit = new QLineEdit(this);
    edit->setProperty("controlId", id);
    layout->addRow(QString::fromUtf8(label), edit);
    return edit;
  };
  m_name = field(1098, "Name");
  m_nickname = field(1244, "Nick Name");
  m_pcPhone = field(1254, "Pc Phone");
  m_fax = field(1107, "Fax");
  m_speedDial = field(1256, "Speed Dial");
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setProperty("controlId", 1120);
  buttons->button(QDialogButtonBox::Cancel)->setProperty("controlId", 1034);
  connect(buttons, &QDialogButtonBox::accepted, this, &CAddToFriend::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addRow(buttons);
}

bool CAddToFriend::runNew() {
  // Clearing the row before exec() makes accept() add rather than update.
  m_editedRow.reset();
  fill(FriendRecord{});
  return exec() == QDialog::Accepted;
}

bool CAddToFriend::runEdit(std::size_t row) {
  // An out-of-range row returns false without opening the form.
  if (row >= m_friends.friends().size()) return false;
  m_editedRow = row;
  fill(m_friends.friends()[row]);
  return exec() == QDialog::Accepted;
}

void CAddToFriend::fill(const FriendRecord& record) {
  m_name->setText(record.name);
  m_nickname->setText(record.nickname);
  m_pcPhone->setText(record.pcphone);
  m_fax->setText(record.fax);
  m_speedDial->setText(record.speeddial);
  m_name->setFocus(Qt::OtherFocusReason);
}

FriendRecord CAddToFriend::form() const {
  // The sixth field is always left empty.
  return {m_name->text(), m_nickname->text(),  m_pcPhone->text(),
          m_fax->text(),  m_speedDial->text(), QString()};
}

void CAddToFriend::accept() {
  const FriendRecord record = form();
  // The edited row is passed so the check knows which entry is being changed. On failure the form
  // stays open with the focus on the name.
  if (const auto failure = m_friends.validate(record, m_editedRow)) {
    m_messages.show(*failure);
    m_name->setFocus(Qt::OtherFocusReason);
    return;
  }
  // When the list refuses the request, the dialog stays open.
  const bool sent = m_editedRow ? m_friends.Update(*m_editedRow, record) : m_friends.Add(record);
  if (sent) QDialog::accept();
}
