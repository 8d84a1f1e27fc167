/*
 * Shows the frameless sign-in dialog, drawn on a skin image whose shape the window takes. It has
 * edits for the server, phone id and pin, and buttons to register, open the account settings, or
 * open the sign-up and home pages. Each time the dialog is shown it fills the edits from the
 * account table's default account, if there is one. Register validates the entry and passes it to
 * the account table, which may ask to overwrite the default account; only a completed registration
 * accepts the dialog. The window is moved by dragging with the left mouse button.
 */
#include "signin/CLogin.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

#include "account/AccountTable.h"
#include "controls/CButtonST.h"
#include "controls/CZEPLabel.h"
#include "controls/Skin.h"
#include "controls/SkinImages.h"
#include "platform/Services.h"

namespace {

constexpr int kEditLimit = 64;

template <typename Widget>
Widget* withId(Widget* widget, int controlId) {
  widget->setProperty("controlId", controlId);
  return widget;
}

}  // namespace

CLogin::CLogin(AccountTable& accounts, MessageBoxService& messages, ShellService& shell,
               Links links, SettingsRunner runSettings, QWidget* parent)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::Dialog),
      m_accounts(accounts),
      m_messages(messages),
      m_shell(shell),
      m_links(std::move(links)),
      m_runSettings(std::move(runSettings)) {
  setProperty("controlId", 225);
  setWindowTitle(QStringLiteral("Kestrovia"));
  createControls();
}

void CLogin::createControls() {
  const QPixmap background = skin::pixmap(skinimage::kSignInBackground);
  setFixedSize(background.size());
  // The top-left pixel's colour is taken as the transparent colour: every pixel of that colour is
  // cut out of the window shape.
  setMask(background.createMaskFromColor(background.toImage().pixelColor(0, 0), Qt::MaskInColor));
  auto* picture = new CZEPLabel(0, this);
  picture->setPixmap(background);
  picture->setGeometry(rect());

  int top = 170;  // inside the card of the skin
  const auto addEdit = [this, &top](int id, const char* caption) {
    auto* label = new CZEPLabel(0, this);
    label->setText(QString::fromUtf8(caption));
    label->setGeometry(36, top, 248, 20);
    auto* edit = withId(new QLineEdit(this), id);
    edit->setMaxLength(kEditLimit);
    edit->setGeometry(36, top + 20, 248, 26);
    // Each edit takes a 20-pixel label and a 26-pixel field, so rows are spaced 50 pixels apart.
    top += 50;
    return edit;
  };
  m_server = addEdit(kServerEdit, "SIP IP /Domain");
  m_phoneId = addEdit(kPhoneIdEdit, "Phone Id");
  m_phonePin = addEdit(kPhonePinEdit, "Phone Pin");
  m_phonePin->setEchoMode(QLineEdit::Password);
  // Its state is not stored: the account table lives for the run only.
  m_save = withId(new QCheckBox(QStringLiteral("Save"), this), kSaveCheck);
  // top has already moved past the pin row, so top - 50 puts the box on the line of the pin label.
  m_save->setGeometry(224, top - 50, 60, 20);  // beside "Phone Pin"

  const auto addButton = [this](int id, const char* caption, QRect geometry, auto handler) {
    auto* button = withId(new QPushButton(QString::fromUtf8(caption), this), id);
    button->setGeometry(geometry);
    connect(button, &QPushButton::clicked, this, handler);
    return button;
  };
  auto* registerButton =
      addButton(kRegisterButton, "Register", QRect(36, top + 4, 120, 28), &CLogin::OnRegister);
  // Register is the default button, so Enter in any edit registers.
  registerButton->setDefault(true);
  addButton(kAccountsButton, "Accounts", QRect(164, top + 4, 120, 28), &CLogin::OnAccounts);
  addButton(kSignUpButton, "Sign Up", QRect(36, top + 38, 120, 24), &CLogin::OnSignUp);
  addButton(kHomePageButton, "Home Page", QRect(164, top + 38, 120, 24), &CLogin::OnHomePage);

  auto* close = new CButtonST(kCloseButton, this);
  close->setBitmaps(skinimage::kSignInClose, skinimage::kSignInCloseHover);
  close->sizeToContent();
  close->move(width() - close->width() - 8, 7);
  close->setTooltipText(QStringLiteral("Close"));
  connect(close, &QAbstractButton::clicked, this, &CLogin::OnCancel);
}

void CLogin::fillFromDefaultAccount(bool withServer) {
  const std::optional<int> index = m_accounts.defaultIndex();
  if (!index) return;
  const AccountRecord& account = m_accounts.slot(*index);
  if (withServer) m_server->setText(account.registrar);
  m_phoneId->setText(account.userName);
  m_phonePin->setText(account.password);
}

void CLogin::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  move(kScreenPosition);
  // Without a default account the edits are emptied, so text from an earlier showing does not
  // remain.
  if (!m_accounts.defaultIndex())
    for (QLineEdit* edit : {m_server, m_phoneId, m_phonePin}) edit->clear();
  fillFromDefaultAccount(true);
  m_server->setFocus();
}

void CLogin::OnRegister() {
  // Only the server text is trimmed; the id and pin go to validation as typed.
  const AccountTable::Credentials entry{m_server->text().trimmed(), m_phoneId->text(),
                                        m_phonePin->text()};
  if (const QString refusal = accountentry::validate(entry); !refusal.isEmpty()) {
    m_messages.show(refusal);
    return;
  }
  const auto overwrite = [this] {
    return m_messages.askOkCancel(
               QStringLiteral(
                   "All Accounts are full.Do you want to overwrite default account information"),
               QStringLiteral("Confirm to Register")) == MessageBoxService::Answer::Ok;
  };
  // A cancelled overwrite keeps the dialog open; any other result accepts it.
  if (m_accounts.registerCredentials(entry, overwrite) == AccountTable::RegisterResult::Cancelled)
    return;
  accept();
}

void CLogin::OnCancel() { reject(); }

void CLogin::OnAccounts() {
  // Only a true result from the settings runner refills the id and pin, and the server text the
  // user typed is kept.
  if (m_runSettings && m_runSettings()) fillFromDefaultAccount(false);
}

void CLogin::OnSignUp() { m_shell.open(m_links.signUpPage); }

void CLogin::OnHomePage() { m_shell.open(m_links.homePage); }

void CLogin::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton)
    m_dragOffset = event->globalPosition().toPoint() - frameGeometry().topLeft();
}

void CLogin::mouseMoveEvent(QMouseEvent* event) {
  if (event->buttons() & Qt::LeftButton) move(event->globalPosition().toPoint() - m_dragOffset);
}
