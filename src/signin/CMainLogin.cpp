/*
 * Builds and runs the sign-in window: a frameless dialog whose size and shape come from the skin's
 * background picture, with user name and password edits, a save-password check box, sign-in and
 * close buttons, a status line and a hidden busy bar. Clicks and Return/Enter go to the
 * SignInController that the constructor creates. That controller drives the window back through
 * the SignInView methods: it reads the fields, sets the status, enables the edits, shows progress
 * and closes. Each time it is shown the window re-centres on the primary screen, then shifts
 * right. It can be dragged with the left button, and Tab cycles through three controls only.
 */
#include "signin/CMainLogin.h"

#include <QApplication>
#include <QBitmap>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProgressBar>
#include <QScreen>

#include "controls/CButtonST.h"
#include "controls/CZEPLabel.h"
#include "controls/Skin.h"
#include "controls/SkinImages.h"

namespace {

// Added to the centred x position in showEvent, so the window sits 150 pixels right of the
// screen's centre.
constexpr int kCentreOffsetX = 150;

// Tags a widget with its control id in the "controlId" dynamic property and returns it, so that
// creating and tagging fit in one expression.
template <typename Widget>
Widget* withId(Widget* widget, int controlId) {
  widget->setProperty("controlId", controlId);
  return widget;
}

QFont arialBlack(int pixelSize) {
  QFont font(QStringLiteral("Arial Black"));
  font.setPixelSize(pixelSize);
  font.setWeight(QFont::Black);
  return font;
}

}  // namespace

CMainLogin::CMainLogin(SignInServices services, ReSignInHost* reSignInHost, QWidget* parent)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::Dialog) {
  setWindowTitle(QStringLiteral("Kestrovia"));
  createControls();
  // Created after createControls, so every widget pointer the SignInView methods use is already
  // set when the controller holds the view.
  m_controller = std::make_unique<SignInController>(std::move(services), *this, reSignInHost);
}

CMainLogin::~CMainLogin() = default;

void CMainLogin::createControls() {
  const QPixmap background = skin::pixmap(skinimage::kSignInBackground);
  // The dialog takes the background picture's size, so every fixed geometry below is in that
  // picture's pixel coordinates.
  setFixedSize(background.size());
  // The window's shape: every pixel that is not the key colour of the corner.
  setMask(background.createMaskFromColor(background.toImage().pixelColor(0, 0), Qt::MaskInColor));

  // The background label covers the whole client area and is created first, so the siblings
  // created after it stack above it.
  m_background = withId(new CZEPLabel(kBackgroundPicture, this), kBackgroundPicture);
  m_background->setPixmap(background);
  m_background->setGeometry(rect());

  auto* userLabel = new CZEPLabel(kUserNameLabel, this);
  userLabel->setText(QStringLiteral("Username :"));
  userLabel->setGeometry(36, 172, 248, 20);
  m_userName = withId(new QLineEdit(this), kUserNameEdit);
  // Typed input stops at kCredentialLimit (40) characters, and QLineEdit::setText in
  // setCredentials also truncates to this length.
  m_userName->setMaxLength(kCredentialLimit);
  m_userName->setGeometry(36, 194, 248, 28);

  auto* passwordLabel = new CZEPLabel(kPasswordLabel, this);
  passwordLabel->setText(QStringLiteral("Password :"));
  passwordLabel->setGeometry(36, 228, 248, 20);
  m_password = withId(new QLineEdit(this), kPasswordEdit);
  m_password->setMaxLength(kCredentialLimit);
  m_password->setEchoMode(QLineEdit::Password);
  m_password->setGeometry(36, 250, 248, 28);

  m_savePassword = withId(new QCheckBox(QStringLiteral("Save Password"), this), kSavePasswordCheck);
  m_savePassword->setGeometry(36, 284, 248, 22);

  m_signIn = new CButtonST(kSignInButton, this);
  m_signIn->setBitmaps(skinimage::kSignInButton, skinimage::kSignInButtonHover);
  m_signIn->sizeToContent();
  // Centres the sign-in button horizontally at y 314, using the width left by sizeToContent, which
  // runs just before.
  m_signIn->move((width() - m_signIn->width()) / 2, 314);
  connect(m_signIn, &QAbstractButton::clicked, this, &CMainLogin::OnSignIn);

  m_close = new CButtonST(kCloseButton, this);
  m_close->setBitmaps(skinimage::kSignInClose, skinimage::kSignInCloseHover);
  m_close->sizeToContent();
  // Keeps the close button 8 pixels in from the right edge and 7 down from the top, whatever its
  // bitmap's width.
  m_close->move(width() - m_close->width() - 8, 7);
  m_close->setTooltipText(QStringLiteral("Close"));
  connect(m_close, &QAbstractButton::clicked, this, &CMainLogin::OnClose);

  m_status = new CZEPLabel(kStatusLabel, this);
  m_status->setAlignment(Qt::AlignCenter);
  m_status->setGeometry(24, 356, width() - 48, 22);
  m_status->setTextColour(QColor(0xB0, 0x1E, 0x1E));

  m_progress = withId(new QProgressBar(this), kProgressPicture);
  // A 0..0 range makes Qt draw an indeterminate busy animation; the bar stays hidden until
  // showProgress(true).
  m_progress->setRange(0, 0);  // busy indicator
  m_progress->setTextVisible(false);
  m_progress->setGeometry(60, 384, width() - 120, 6);
  m_progress->hide();

  // The two caption labels and the status line share a 12-pixel Arial Black font; the casts give
  // the initializer list one element type.
  for (QWidget* label : {static_cast<QWidget*>(userLabel), static_cast<QWidget*>(passwordLabel),
                         static_cast<QWidget*>(m_status)})
    label->setFont(arialBlack(12));
}

// Example: a 320x420 window on a screen whose available area is 1920x1040 at the origin gets
// centre (959,519) and top-left (800,310), and so moves to (950,310).
void CMainLogin::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // primaryScreen can be null; in that case the window keeps its position, but focus still goes to
  // the user name.
  if (const QScreen* screen = QApplication::primaryScreen()) {
    QRect frame = rect();
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft() + QPoint(kCentreOffsetX, 0));
  }
  m_userName->setFocus();
}

void CMainLogin::OnSignIn() { m_controller->OnSignIn(); }

void CMainLogin::OnClose() { m_controller->OnClose(); }

QString CMainLogin::userName() const { return m_userName->text(); }
QString CMainLogin::password() const { return m_password->text(); }
bool CMainLogin::savePasswordChecked() const { return m_savePassword->isChecked(); }

void CMainLogin::setCredentials(const QString& userName, const QString& password,
                                bool savePassword) {
  m_userName->setText(userName);
  m_password->setText(password);
  m_savePassword->setChecked(savePassword);
}

QString CMainLogin::statusText() const { return m_status->text(); }
void CMainLogin::setStatusText(const QString& text) { m_status->setText(text); }

void CMainLogin::setEditsEnabled(bool enabled) {
  m_userName->setEnabled(enabled);
  m_password->setEnabled(enabled);
}

void CMainLogin::showProgress(bool shown) { m_progress->setVisible(shown); }

// closeReSignIn can close the window and OnClose then closes it again; the flag makes every later
// call do nothing, so the first result stands.
void CMainLogin::close(Result result) {
  if (m_closed) return;
  m_closed = true;
  done(result == Result::Accepted ? QDialog::Accepted : QDialog::Rejected);
}

// Tab cycles through the user name, the password and "Save Password" only.
void CMainLogin::focusNextInCycle() {
  // With focus on the password (index 1), next is 2, the check box; from the check box it wraps to
  // 0; if none of the three has focus, next stays 0.
  QWidget* const cycle[] = {m_userName, m_password, m_savePassword};
  int next = 0;
  for (int i = 0; i < 3; ++i)
    if (cycle[i]->hasFocus()) next = (i + 1) % 3;
  cycle[next]->setFocus(Qt::TabFocusReason);
  // Selecting all text on entering an edit lets typing replace it; the check box has nothing to
  // select.
  if (auto* edit = qobject_cast<QLineEdit*>(cycle[next])) edit->selectAll();
}

// The direction argument is not used, so both Tab and Shift+Tab move forward through the cycle;
// returning true tells Qt that focus was handled.
bool CMainLogin::focusNextPrevChild(bool) {
  focusNextInCycle();
  return true;
}

// Return and Enter sign in from whichever control has focus, bypassing QDialog's default-button
// handling; every other key except Escape goes to QDialog.
void CMainLogin::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      OnSignIn();
      return;
    case Qt::Key_Escape:
      return;  // the window does not close on Escape
    default:
      QDialog::keyPressEvent(event);
  }
}

// Records the grab point relative to the frame's top-left. Only a left press on the dialog itself,
// not on a child that takes the event, starts a drag.
void CMainLogin::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton)
    m_dragOffset = event->globalPosition().toPoint() - frameGeometry().topLeft();
}

// While the left button stays down, the recorded offset is kept, so the window follows the cursor
// without jumping.
void CMainLogin::mouseMoveEvent(QMouseEvent* event) {
  if (event->buttons() & Qt::LeftButton) move(event->globalPosition().toPoint() - m_dragOffset);
}
