/*
 * Builds the account page's controls and moves one account slot between them and the AccountPage
 * wrapped around the table. showItem fills the edits from the selected tree item's slot and
 * disables Apply. Any edit, or a click on Default, enables it again. Apply and Ok hand the edited
 * fields to AccountPage::apply, which either stores them or returns a refusal that is then shown.
 * Ok closes the page only after a successful store. Controls carry numeric controlId properties so
 * that code and tests can find them by number.
 */
#include "settings/CAccountConfig.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "settings/PageButtons.h"

CAccountConfig::CAccountConfig(AccountTable& accounts, ShowMessage showMessage, QWidget* parent)
    : QWidget(parent), m_page(accounts), m_showMessage(std::move(showMessage)) {
  setProperty("controlId", 135);
  buildControls();
}

void CAccountConfig::buildControls() {
  auto* form = new QFormLayout;
  // Each edit enables Apply when changed. A null caption makes a hidden edit with no row, and
  // shown false keeps the row but hides it.
  const auto edit = [this, form](int id, int labelId, const char* caption, bool shown) {
    auto* line = new QLineEdit(this);
    line->setProperty("controlId", id);
    // m_apply is assigned further down; this lambda reads it only when text changes, which happens
    // after construction.
    connect(line, &QLineEdit::textChanged, this, [this] { m_apply->setEnabled(true); });
    if (!caption) {
      line->hide();
      return line;
    }
    auto* label = new QLabel(QString::fromUtf8(caption), this);
    label->setProperty("controlId", labelId);
    form->addRow(label, line);
    form->setRowVisible(line, shown);
    return line;
  };
  m_item = edit(kItemEdit, 0, nullptr, false);
  m_userName = edit(kUserNameEdit, 1199, "UserName", true);
  m_password = edit(kPasswordEdit, 1200, "Password", true);
  m_password->setEchoMode(QLineEdit::Password);
  m_contact = edit(1028, 1201, "Contact", false);
  // Shown, unlike the other server fields: a slot without a registrar is
  // free and cannot register.
  m_registrar = edit(kRegistrarEdit, 1202, "Registrar", true);
  m_realm = edit(1030, 1203, "Realm", false);
  m_expires = edit(1031, 1204, "Expires", false);
  m_proxy = edit(1032, 1205, "Proxy", false);
  m_default = new QCheckBox(QStringLiteral("Default"), this);
  m_default->setProperty("controlId", 1239);
  connect(m_default, &QCheckBox::clicked, this, [this] { m_apply->setEnabled(true); });
  form->addRow(QString(), m_default);

  const PageButtons buttons = makePageButtons(this, QStringLiteral("Ok"));
  m_apply = buttons.apply;
  // Apply is hidden, yet it is still enabled and disabled to track unsaved edits.
  m_apply->hide();
  connect(m_apply, &QPushButton::clicked, this, &CAccountConfig::OnApply);
  connect(buttons.ok, &QPushButton::clicked, this, &CAccountConfig::OnOk);
  connect(buttons.cancel, &QPushButton::clicked, this, [this] { emit closeRequested(false); });

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addStretch();
  layout->addLayout(buttons.row);
}

void CAccountConfig::showItem(const QString& itemText) {
  m_item->setText(itemText);
  const std::optional<int> slot = AccountPage::slotOf(itemText);
  // An item text that names no slot shows empty fields.
  const AccountPage::Fields shown = slot ? m_page.open(*slot) : AccountPage::Fields{};
  m_userName->setText(shown.userName);
  m_password->setText(shown.password);
  m_contact->setText(shown.contact);
  m_registrar->setText(shown.registrar);
  m_proxy->setText(shown.proxy);
  m_realm->setText(shown.realm);
  m_default->setChecked(shown.isDefault);
  // This is done after the texts because each setText above enabled Apply again through
  // textChanged.
  m_apply->setEnabled(false);
}

AccountPage::Fields CAccountConfig::fields() const {
  return {m_userName->text(), m_password->text(), m_contact->text(),     m_registrar->text(),
          m_proxy->text(),    m_realm->text(),    m_default->isChecked()};
}

bool CAccountConfig::store() {
  // The hidden item edit, not the last showItem argument, decides which slot is stored.
  const QString refusal = m_page.apply(m_item->text(), fields());
  if (!refusal.isEmpty()) {
    m_showMessage(refusal);
    return false;
  }
  m_apply->setEnabled(false);
  return true;
}

void CAccountConfig::OnApply() { store(); }

void CAccountConfig::OnOk() {
  if (store()) emit closeRequested(true);
}

QLineEdit* CAccountConfig::edit(int controlId) const {
  for (QLineEdit* candidate : findChildren<QLineEdit*>())
    if (candidate->property("controlId").toInt() == controlId) return candidate;
  return nullptr;
}

QPushButton* CAccountConfig::button(int controlId) const { return pageButton(this, controlId); }

// Enter presses no button on this page.
void CAccountConfig::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) return;
  QWidget::keyPressEvent(event);
}
