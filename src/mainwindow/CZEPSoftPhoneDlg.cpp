/*
 * Builds and runs the frameless, skin-drawn main window and acts as the view that the session
 * backend drives. The constructor lays out every control from spec tables and fixed rectangles. It
 * keeps buttons and labels in maps by control id, so later setters reach them through button() and
 * label(). Button clicks and menu actions all funnel into onCommand, which dispatches to the
 * helper objects (commands, quit, sign-in, keyboard) or to the session, then gives focus back to
 * the number entry. An application-wide event filter routes key presses and reports user activity.
 * exec() runs initialisation and then a private event loop that closeWindow() ends; m_closing
 * marks the window as ending and guards saving and quitting.
 */
#include "mainwindow/CZEPSoftPhoneDlg.h"

#include <QApplication>
#include <QBitmap>
#include <QCheckBox>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QEventLoop>
#include <QFileDialog>
#include <QFontMetrics>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <tuple>
#include <utility>

#include "Version.h"
#include "audio/IVolume.h"
#include "controls/CBitmapSlider.h"
#include "controls/CButtonST.h"
#include "controls/CZEPLabel.h"
#include "controls/PlainToolTip.h"
#include "controls/Skin.h"
#include "controls/SkinImages.h"
#include "mainwindow/CAboutDlg.h"
#include "mainwindow/CallCommands.h"
#include "mainwindow/MainWindowBackend.h"
#include "mainwindow/MainWindowLayout.h"
#include "mainwindow/PopupGuard.h"
#include "mainwindow/TrayClicks.h"
#include "platform/DataFolder.h"
#include "platform/Services.h"

using namespace mainwindow;

namespace {

// Where a slider without a mixer control rests.
constexpr int kIdleVolume = 32000;

// Keys that a side panel swallows so that they neither dial nor hang up there.
bool isEnterOrEscape(int key) {
  return key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter;
}

const QColor kSkinKeyColour(0xff, 0x00, 0xff);
// The fill colour of the sign-in form, used for both its Window and Button roles and for the
// save-password box.
const QColor kSignInBlue(191, 238, 255);

// A font given the way the skin names it: cell height and average character
// width in pixels. The width becomes a stretch of whatever face stands in.
QFont fontBySize(const QString& family, int heightPx, int widthPx) {
  // The pixel size sets the cell height. The stretch scales the face's own average width to the
  // one requested: asking for 5 px where the face gives 10 px yields 50, and asking for 8 px where
  // it gives 6 px yields 133. Results are clamped to 50..200. A face that reports a width of 0
  // keeps its default stretch.
  QFont font(family);
  font.setPixelSize(heightPx);
  if (family.contains(QStringLiteral("Black"))) font.setWeight(QFont::Black);
  const int natural = QFontMetrics(font).averageCharWidth();
  if (natural > 0) font.setStretch(std::clamp(widthPx * 100 / natural, 50, 200));
  return font;
}

template <typename Widget>
Widget* withId(Widget* widget, int controlId) {
  widget->setProperty("controlId", controlId);
  return widget;
}

}  // namespace

// The build order matters. setFonts needs every label and button in the maps, including the Submit
// button that buildSignInForm adds. centreOnScreen needs the fixed size that shapeFromSkin sets.
// The filter on qApp lets eventFilter see events for every object in the application; the
// destructor removes it again.
CZEPSoftPhoneDlg::CZEPSoftPhoneDlg(Services& services, MainWindowBackend& session,
                                   SoundCardProbe& soundCard, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint),
      m_session(session),
      m_soundCard(soundCard),
      m_popups(*this, services.messages, PopupGuard::process()),
      m_quit(*this, session, m_popups),
      m_commands(*this, session, services.shell, m_popups, m_quit),
      m_newSignIn(*this, session, m_popups),
      m_keyboard(*this, session, m_popups, m_quit),
      m_statusLine([this](const QString& text) { label(kStatusLabel)->setText(text); }),
      m_callTimers([this](int timerId) {
        // Timer ticks that arrive before setCallTimerHandler has been called are dropped.
        if (m_callTimerHandler) m_callTimerHandler(timerId);
      }),
      m_pickWaveFile([this] {
        // The default picker, which setWaveFilePicker can replace. It returns an empty string on
        // cancel, and onPlayRecording reads that as no choice.
        return QFileDialog::getOpenFileName(this, QStringLiteral("Open"),
                                            datafolder::workingFolder(),
                                            QStringLiteral("Wave files (*.wav)"));
      }),
      m_sound(services.sound) {
  setProperty("controlId", 102);
  setWindowTitle(QStringLiteral("Kestrovia"));
  setWindowIcon(QIcon(skin::pixmap(skinimage::kAppIcon)));
  shapeFromSkin();
  buildBrowserPanel();
  buildNumberEntry();
  buildLabels();
  buildButtons();
  buildSliders();
  buildSignInForm();
  buildMenu();
  buildSystemMenu();
  setFonts();
  centreOnScreen();
  qApp->installEventFilter(this);
}

CZEPSoftPhoneDlg::~CZEPSoftPhoneDlg() { qApp->removeEventFilter(this); }

// The window takes the skin's size and shape: every pixel that is not the
// key colour belongs to it.
void CZEPSoftPhoneDlg::shapeFromSkin() {
  m_background = skin::pixmap(skinimage::kMainBackground);
  // The window is exactly as large as the background picture, and paintEvent draws that picture at
  // 0,0.
  setFixedSize(m_background.size());
  const QImage image = m_background.toImage();
  setMask(QBitmap::fromImage(image.createMaskFromColor(kSkinKeyColour.rgb(), Qt::MaskInColor)));
}

void CZEPSoftPhoneDlg::centreOnScreen() {
  // Without a primary screen the window stays where it is. Otherwise the centres are aligned: a
  // 400x300 window on a 1920x1040 area moves to (959-199, 519-149) = (760, 370).
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
}

void CZEPSoftPhoneDlg::buildBrowserPanel() {
  // A plain widget that carries a "url" property; clearControls sets that property back to blank.
  m_browser = withId(new QWidget(this), kBrowser);
  m_browser->setGeometry(browserPlace());
  m_browser->setProperty("url", QStringLiteral("about:blank"));
}

// The number entry only holds the focus: the number shows in its label.
void CZEPSoftPhoneDlg::buildNumberEntry() {
  m_numberEntry = withId(new QLineEdit(this), kNumberEntry);
  m_numberEntry->setGeometry(numberEntryPlace());
  // Read-only, frameless and with transparent base and text, so the entry is invisible over the
  // skin and can only take keyboard focus.
  m_numberEntry->setReadOnly(true);
  m_numberEntry->setFrame(false);
  QPalette invisible = m_numberEntry->palette();
  invisible.setColor(QPalette::Base, Qt::transparent);
  invisible.setColor(QPalette::Text, Qt::transparent);
  m_numberEntry->setPalette(invisible);
}

void CZEPSoftPhoneDlg::buildLabels() {
  // Each label keeps its default font face and gets only the pixel size from its spec. If two
  // specs share an id, the later label takes that id's map entry.
  for (const LabelSpec& entry : labels()) {
    auto* text = new CZEPLabel(entry.id, this);
    text->setGeometry(entry.place);
    text->setText(QString::fromUtf8(entry.text));
    QFont font = text->font();
    font.setPixelSize(entry.pixelSize);
    text->setFont(font);
    if (entry.centred) text->setAlignment(Qt::AlignCenter);
    m_labels[entry.id] = text;
  }
}

void CZEPSoftPhoneDlg::buildButtons() {
  for (const ButtonSpec& entry : buttons()) {
    auto* control = new CButtonST(entry.id, this);
    control->setBitmaps(entry.normalImage, entry.hoverImage);
    // The button's size comes from its picture, so only the top-left corner of the spec's place is
    // used.
    control->sizeToContent();
    control->move(entry.place.topLeft());
    control->setText(QString::fromUtf8(entry.caption));
    control->setTooltipText(QString::fromUtf8(entry.tooltip));
    control->setCaptionShown(entry.captionShown);
    control->setColour(CButtonST::ColourSlot::ForegroundOut, QColor("#1f2d3d"));
    control->setColour(CButtonST::ColourSlot::ForegroundIn, QColor("#1b5e9e"));
    control->setColour(CButtonST::ColourSlot::ForegroundChecked, Qt::white);
    control->setFocusPolicy(Qt::NoFocus);
    // A spec with a checked picture makes a toggle button that shows that picture while checked.
    if (entry.checkedImage) {
      control->setCheckBox(true);
      control->setCheckedBitmap(entry.checkedImage);
    }
    control->setVisible(!entry.hidden);
    // Each button reports its own id, so every click is handled in onCommand.
    connect(control, &CButtonST::clicked, this, [this, id = entry.id] { onCommand(id); });
    m_buttons[entry.id] = control;
  }
}

void CZEPSoftPhoneDlg::buildSliders() {
  const QPixmap channel = skin::pixmap(skinimage::kSliderChannel);
  const QPixmap active = skin::pixmap(skinimage::kSliderChannelActive);
  // Both sliders share the channel pictures. Their range of 0..65535 lets volume values pass
  // straight between a slider and the mixer in setVolumeControls.
  for (auto [slider, id, place] :
       {std::tuple{&m_micSlider, kMicSlider, micSliderPlace()},
        std::tuple{&m_speakerSlider, kSpeakerSlider, speakerSliderPlace()}}) {
    *slider = new CBitmapSlider(id, this);
    (*slider)->setBitmapChannel(channel, active);
    (*slider)->setBitmapThumb(skin::pixmap(skinimage::kSliderThumb),
                              skin::pixmap(skinimage::kSliderThumbActive));
    (*slider)->move(place.topLeft());
    (*slider)->setRange(0, 65535);
    (*slider)->drawFocusRect(false);
  }
}

void CZEPSoftPhoneDlg::buildSignInForm() {
  m_signInForm = new QWidget(this);
  m_signInForm->setGeometry(signInFormPlace());
  m_signInForm->setAutoFillBackground(true);
  QPalette blue = m_signInForm->palette();
  blue.setColor(QPalette::Window, kSignInBlue);
  blue.setColor(QPalette::Button, kSignInBlue);
  m_signInForm->setPalette(blue);
  // The sign-in captions go into m_labels as well, so label() and setLabelText reach them, for
  // example to fill in the notice that starts out empty.
  auto caption = [this](int id, const QString& text, QRect place) {
    auto* label = new CZEPLabel(id, m_signInForm);
    label->setText(text);
    label->setGeometry(place);
    m_labels[id] = label;
  };
  caption(kSignInTitle, QStringLiteral("Sign In"), QRect(16, 12, 264, 20));
  caption(kUserNameCaption, QStringLiteral("Username :"), QRect(16, 46, 90, 24));
  caption(kPasswordCaption, QStringLiteral("Password :"), QRect(16, 80, 90, 24));
  caption(kSignInNotice, QString(), QRect(16, 150, 180, 20));
  m_userName = withId(new QLineEdit(m_signInForm), kUserName);
  m_userName->setGeometry(110, 46, 170, 24);
  m_userName->setMaxLength(40);
  m_password = withId(new QLineEdit(m_signInForm), kPassword);
  m_password->setGeometry(110, 80, 170, 24);
  m_password->setMaxLength(40);
  m_password->setEchoMode(QLineEdit::Password);
  m_savePassword =
      withId(new QCheckBox(QStringLiteral("Save Password"), m_signInForm), kSavePassword);
  m_savePassword->setGeometry(110, 114, 170, 22);
  m_savePassword->setAutoFillBackground(true);
  m_savePassword->setPalette(blue);
  // Submit goes into m_buttons, so setFonts and clearControls treat it like the skin's buttons.
  CButtonST* submit = m_buttons[kSubmit] = new CButtonST(kSubmit, m_signInForm);
  submit->setBitmaps(skinimage::kPill, skinimage::kPillHover);
  submit->sizeToContent();
  submit->move(210, 148);
  submit->setText(QStringLiteral("Submit"));
  submit->setTooltipText(QStringLiteral("Submit"));
  submit->setCaptionShown(true);
  // The form stays hidden until showSignInForm(true) is called, which refreshRegistration does
  // while the session is not registered.
  m_signInForm->hide();
}

void CZEPSoftPhoneDlg::buildMenu() {
  m_menu = withId(new QMenu(this), 133);
  // "Settings...", "Friend List..." and "Call Log..." open windows that have
  // no other way in yet.
  const std::pair<const char*, int> entries[] = {{"Account Login", kAccountLogin},
                                                 {"Settings...", kSettingsWindow},
                                                 {"Friend List...", kFriendListWindow},
                                                 {"Call Log...", kCallLogWindow},
                                                 {"Feedback", kFeedback},
                                                 {"About...", kAbout},
                                                 {"Exit", kExit}};
  for (const auto& [text, command] : entries) {
    // A separator goes before every entry but the first, so entries and separators alternate.
    if (!m_menu->isEmpty()) m_menu->addSeparator();
    QAction* action = m_menu->addAction(QString::fromUtf8(text));
    // The command id is kept on the action, and a click goes through onCommand like a button
    // click. The same menu later serves as the tray icon's context menu.
    action->setData(command);
    connect(action, &QAction::triggered, this, [this, command] { onCommand(command); });
  }
}

// A caption-less window has no system menu of the window manager's; a right
// click on the skin offers its About entry instead.
void CZEPSoftPhoneDlg::buildSystemMenu() {
  m_systemMenu = new QMenu(this);
  QAction* about =
      m_systemMenu->addAction(QStringLiteral("&About Kestrovia " KESTROVIA_VERSION "..."));
  about->setData(kSystemAbout);
  // This runs the same handler as the Help button.
  connect(about, &QAction::triggered, this, [this] { m_commands.help(); });
}

void CZEPSoftPhoneDlg::contextMenuEvent(QContextMenuEvent* event) {
  m_systemMenu->exec(event->globalPos());
}

// The number label first got Arial Black 16 by 6, then 14 by 5: the later
// one stands.
void CZEPSoftPhoneDlg::setFonts() {
  label(kNumberLabel)->setFont(fontBySize(QStringLiteral("Arial Black"), 14, 5));
  // Every other button, including Submit, gets the window font at 10 px DemiBold.
  button(kCheckRate)->setFont(fontBySize(QStringLiteral("Arial"), 14, 6));
  QFont small = font();
  small.setPixelSize(10);
  small.setWeight(QFont::DemiBold);
  for (const auto& [id, control] : m_buttons)
    if (id != kCheckRate) control->setFont(small);
}

CButtonST* CZEPSoftPhoneDlg::button(int id) const { return m_buttons.at(id); }

CZEPLabel* CZEPSoftPhoneDlg::label(int id) const { return m_labels.at(id); }

// Status text goes through m_statusLine, which the constructor wired to set the status label;
// every other id is written directly.
void CZEPSoftPhoneDlg::setLabelText(int controlId, const QString& text) {
  if (controlId == kStatusLabel)
    m_statusLine.show(text);
  else
    label(controlId)->setText(text);
}

void CZEPSoftPhoneDlg::setLabelShown(int controlId, bool shown) {
  label(controlId)->setVisible(shown);
}

void CZEPSoftPhoneDlg::bringToFront() { showWindow(); }

void CZEPSoftPhoneDlg::setCallTimerHandler(std::function<void(int)> handler) {
  m_callTimerHandler = std::move(handler);
}

void CZEPSoftPhoneDlg::setWaveFilePicker(std::function<QString()> picker) {
  m_pickWaveFile = std::move(picker);
}

void CZEPSoftPhoneDlg::setRecentCallsPanel(QWidget* panel) { addSidePanel(panel, kRecentCallsTab); }

void CZEPSoftPhoneDlg::setContactsPanel(QWidget* panel) { addSidePanel(panel, kContactsTab); }

void CZEPSoftPhoneDlg::addSidePanel(QWidget* panel, int tabId) {
  // The panel takes the sign-in form's place. The filter lets eventFilter see the panel's Hide
  // event and bring its tab back.
  m_sidePanels.push_back({panel, tabId});
  panel->setGeometry(sidePanelPlace());
  panel->installEventFilter(this);
}

QRect CZEPSoftPhoneDlg::sidePanelPlace() { return signInFormPlace(); }

// The panels share one place: one at a time. A panel's tab hides while it is
// up; hiding the panel brings the tab back (see eventFilter).
void CZEPSoftPhoneDlg::showSidePanel(int tabId) {
  // An id that matches no panel hides them all and leaves every tab as it is.
  for (const SidePanel& side : m_sidePanels) {
    if (side.tabId != tabId) {
      side.panel->hide();
      continue;
    }
    side.panel->show();
    side.panel->raise();
    button(tabId)->hide();
  }
}

const CZEPSoftPhoneDlg::SidePanel* CZEPSoftPhoneDlg::sidePanelOf(const QWidget* widget) const {
  for (const SidePanel& side : m_sidePanels)
    if (widget == side.panel || side.panel->isAncestorOf(widget)) return &side;
  return nullptr;
}

// "Play" picks a wave file, shows its path and plays it; the caption, and
// the tooltip that shows it on the picture, turn to "Stop", which stops it.
void CZEPSoftPhoneDlg::onPlayRecording() {
  CButtonST* play = button(kPlay);
  const auto setCaption = [play](const QString& caption) {
    play->setText(caption);
    play->setTooltipText(caption);
  };
  // The caption is the state: anything but "Play" means a sound is playing and the click stops it.
  if (play->text() != QStringLiteral("Play")) {
    m_sound.stop();
    setCaption(QStringLiteral("Play"));
    return;
  }
  const QString path = m_pickWaveFile();
  // A cancelled pick leaves the caption and the path label unchanged.
  if (path.isEmpty()) return;
  label(kRecordFileLabel)->setText(path);
  setCaption(QStringLiteral("Stop"));
  m_sound.play(path, SoundService::Repeat::Once);
}

void CZEPSoftPhoneDlg::setTransferStatusText(const QString& text) {
  label(kHeaderLabel)->setText(text);
}

void CZEPSoftPhoneDlg::setCallTimerText(const QString& text) { label(kTimerLabel)->setText(text); }

void CZEPSoftPhoneDlg::setCallTimerVisible(bool visible) {
  label(kTimerLabel)->setVisible(visible);
}

void CZEPSoftPhoneDlg::setRateText(const QString& text) { label(kRateLabel)->setText(text); }

void CZEPSoftPhoneDlg::setHangUpEnabled(bool enabled) { button(kHangUp)->setEnabled(enabled); }

// Our skin draws each state of a line in a look of its own (the original
// picture ids have no images here); the selected line shows checked.
void CZEPSoftPhoneDlg::setLineButtonFace(int line, const LineButtonFace& face) {
  // `line` is a 0-based offset from the first line button. lineLookImages gives the normal, hover
  // and checked pictures for the look.
  CButtonST* control = button(kLine1 + line);
  control->setTooltipText(face.tooltip);
  const auto [normal, hover, checked] = lineLookImages(face.look);
  control->setBitmaps(normal, hover);
  control->setCheckedBitmap(checked);
}

void CZEPSoftPhoneDlg::setLineButtonChecks(const LineButtonChecks& checks) {
  // Slot i of `checks` sets the check of line button i.
  for (int index = 0; index < kLineButtonTotal; ++index)
    button(kLine1 + index)->setCheck(checks[static_cast<size_t>(index)] ? 1 : 0);
}

void CZEPSoftPhoneDlg::setFeatureButtonChecked(FeatureButton feature, bool checked) {
  const int id = feature == FeatureButton::Hold         ? kHold
                 : feature == FeatureButton::Transfer   ? kTransfer
                 : feature == FeatureButton::Conference ? kConference
                                                        : kRecord;
  button(id)->setCheck(checked ? 1 : 0);
}

void CZEPSoftPhoneDlg::startTimer(int timerId, int intervalMs, TimerMode mode) {
  m_callTimers.start(timerId, intervalMs, mode);
}

void CZEPSoftPhoneDlg::stopTimer(int timerId) { m_callTimers.stop(timerId); }

// Asks the platform to draw attention to the window for 500 ms without raising it.
void CZEPSoftPhoneDlg::flashWindow() { QApplication::alert(this, 500); }

void CZEPSoftPhoneDlg::showMessage(const QString& text) { m_popups.message(text); }

bool CZEPSoftPhoneDlg::isPopupOpen() const { return m_popups.guardSet(); }

void CZEPSoftPhoneDlg::endWindow() { closeWindow(); }

void CZEPSoftPhoneDlg::endSession() {
  // Once the window is closing, the quit flow is not started again.
  if (!m_closing) m_quit.endSession();
}

bool CZEPSoftPhoneDlg::initialise() {
  // Runs the start-up steps with m_settings, so setCallSettings has to come before exec().
  DialogInitialisation steps(*this, m_session, m_popups, m_soundCard);
  return steps.run(m_settings);
}

int CZEPSoftPhoneDlg::exec() {
  // A failed initialisation returns 0 without ever showing the window.
  if (!initialise()) return 0;
  show();
  QEventLoop loop;
  m_loop = &loop;
  // The window may already be closing by this point; m_loop was not set when closeWindow ran, so
  // entering the loop would never end.
  if (!m_closing) loop.exec();
  // Cleared so that a later closeWindow does not quit a loop that no longer exists.
  m_loop = nullptr;
  return 1;
}

void CZEPSoftPhoneDlg::refreshRegistration() { showSignInForm(!m_session.isRegistered()); }

// Keyboard focus goes back to the number entry after each command, so that
// typing dials again.
void CZEPSoftPhoneDlg::onCommand(int commandId) {
  runCommand(commandId);
  if (!m_closing) focusNumberEntry();
}

void CZEPSoftPhoneDlg::runCommand(int commandId) {
  switch (commandId) {
    case kMinimise:
      return m_commands.minimise();
    case kClose:
      return m_quit.run();
    case kHelp:
      return m_commands.help();
    case kGames:
      return m_commands.games();
    case kCheckRate:
      // Check Rate always opens the account window; Login below opens it only while no line has a
      // call.
      return m_session.runAccountWindow();
    case kLogin:
      if (!m_session.anyLineHasCall()) m_session.runAccountWindow();
      return;
    case kVoiceTest:
      return m_session.showVoiceTest();
    case kMyAccount:
      return m_commands.myAccount();
    case kSettings:
      return m_commands.settings();
    case kAccountLogin:
      return m_newSignIn.run();
    case kFeedback:
      return m_commands.feedback();
    case kSettingsWindow:
      return m_session.runSettingsWindow();
    case kFriendListWindow:
      return m_session.runFriendListWindow();
    case kCallLogWindow:
      return m_session.runCallLogWindow();
    case kAbout:
      return m_commands.aboutMenu();
    case kExit:
      return m_commands.exitMenu();
    case kPlay:
      return onPlayRecording();
    case kRecentCallsTab:
    // A side panel's tab and its pill open the same panel.
    case kRecentCallsPill:
      return showSidePanel(kRecentCallsTab);
    case kContactsTab:
    case kContactsPill:
      return showSidePanel(kContactsTab);
    default:
      // Ids that are neither listed here nor call commands are ignored.
      if (isCallCommand(commandId)) m_session.callCommand(commandId);
      return;
  }
}

// The window's keyboard filter sees every key meant for it or its controls
// before they do.
bool CZEPSoftPhoneDlg::eventFilter(QObject* watched, QEvent* event) {
  // The Hide event of a registered panel brings its tab button back, which undoes showSidePanel
  // hiding it.
  if (event->type() == QEvent::Hide)
    for (const SidePanel& side : m_sidePanels)
      if (watched == side.panel) button(side.tabId)->show();
  if (!watched->isWidgetType()) return false;
  // A mouse press on any widget in the application counts as user activity.
  if (event->type() == QEvent::MouseButtonPress) m_session.userAction();
  // A release counts wherever it lands: a message box opened by the press
  // may have taken it.
  if (event->type() == QEvent::KeyRelease)
    m_keyboard.keyReleased(static_cast<QKeyEvent*>(event)->key());
  if (event->type() != QEvent::KeyPress) return false;
  // From here on only key presses are left. Returning true swallows the key, and false lets it go
  // on to its target.
  auto* target = static_cast<QWidget*>(watched);
  const auto* key = static_cast<QKeyEvent*>(event);
  // Keys in the window go through its filter, which tells a held Enter from
  // a new press; any other window's key is an action of the user's.
  if (target != this && !isAncestorOf(target)) {
    if (!key->isAutoRepeat()) m_session.userAction();
    return false;
  }
  // A side panel keeps its keys (a name filter takes letters), but Enter and
  // Escape there neither dial nor hang up.
  if (sidePanelOf(target)) {
    if (!key->isAutoRepeat()) m_session.userAction();
    return isEnterOrEscape(key->key());
  }
  // Keys in the main window itself go to the keyboard handler, whose answer decides whether the
  // key is swallowed; the shift state and auto-repeat are passed along with the key.
  return m_keyboard.keyPressed(
      {key->key(), key->modifiers().testFlag(Qt::ShiftModifier), key->text(), key->isAutoRepeat()});
}

void CZEPSoftPhoneDlg::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.drawPixmap(0, 0, m_background);
}

// A press anywhere on the skin moves the window; the window manager does it
// when it can, else the window follows the mouse itself.
void CZEPSoftPhoneDlg::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  // startSystemMove returns false where the window manager can't move the window, and then the
  // window drags itself.
  if (windowHandle() && windowHandle()->startSystemMove()) return;
  m_dragging = true;
  // The offset keeps the grab point under the cursor. With the window at (400,250) and a press at
  // (500,300) the offset is (100,50), so a move to (520,310) places the window at (420,260).
  m_dragOffset = event->globalPosition().toPoint() - pos();
}

void CZEPSoftPhoneDlg::mouseMoveEvent(QMouseEvent* event) {
  if (m_dragging) move(event->globalPosition().toPoint() - m_dragOffset);
}

void CZEPSoftPhoneDlg::mouseReleaseEvent(QMouseEvent*) { m_dragging = false; }

// A double click on the skin gives the number entry its focus back so that typing dials.
void CZEPSoftPhoneDlg::mouseDoubleClickEvent(QMouseEvent*) { focusNumberEntry(); }

void CZEPSoftPhoneDlg::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Focus goes to the number entry on every show, including restores from the tray.
  focusNumberEntry();
}

void CZEPSoftPhoneDlg::closeEvent(QCloseEvent* event) {
  // Only a close that comes after closeWindow is accepted. Any earlier request, such as one from
  // the window manager, is ignored and goes through the quit flow instead.
  if (m_closing) return event->accept();
  event->ignore();
  m_quit.run();
}

// Side windows come with their own windows; until then there is nothing to
// hide and nothing busy.
void CZEPSoftPhoneDlg::hideSideWindows() {
  for (const SidePanel& side : m_sidePanels) side.panel->hide();
}

bool CZEPSoftPhoneDlg::sideWindowBusy() const { return false; }

// The entry is invisible, so focusing it only routes keys to the window's keyboard handling.
void CZEPSoftPhoneDlg::focusNumberEntry() { m_numberEntry->setFocus(Qt::OtherFocusReason); }

MainWindowView::SignInField CZEPSoftPhoneDlg::focusedSignInField() const {
  const QWidget* focused = QApplication::focusWidget();
  if (focused == m_userName) return SignInField::UserName;
  if (focused == m_password) return SignInField::Password;
  if (focused == m_savePassword) return SignInField::SavePassword;
  return SignInField::None;
}

void CZEPSoftPhoneDlg::focusSignInField(SignInField field) {
  switch (field) {
    case SignInField::UserName:
      m_userName->setFocus(Qt::TabFocusReason);
      // Selecting the whole field lets the next typing replace the old text.
      return m_userName->selectAll();
    case SignInField::Password:
      m_password->setFocus(Qt::TabFocusReason);
      return m_password->selectAll();
    case SignInField::SavePassword:
      return m_savePassword->setFocus(Qt::TabFocusReason);
    case SignInField::None:
      return;
  }
}

void CZEPSoftPhoneDlg::checkOnlyLine(int lineIndex) {
  // A lineIndex outside 0..kLineButtonTotal-1 leaves every line button unchecked.
  for (int index = 0; index < kLineButtonTotal; ++index)
    button(kLine1 + index)->setCheck(index == lineIndex ? 1 : 0);
}

QString CZEPSoftPhoneDlg::numberText() const { return label(kNumberLabel)->text(); }

void CZEPSoftPhoneDlg::setNumberText(const QString& number) {
  label(kNumberLabel)->setText(number);
}

void CZEPSoftPhoneDlg::setDialTooltip(const QString& tooltip) {
  button(kDial)->setTooltipText(tooltip);
}

void CZEPSoftPhoneDlg::enableHangUp() { button(kHangUp)->setEnabled(true); }

void CZEPSoftPhoneDlg::showAboutBox() {
  CAboutDlg about(this);
  // Modal: this returns only after the dialog is closed.
  about.exec();
}

// The menu opens at a fixed offset from the window's top-left corner.
void CZEPSoftPhoneDlg::popUpSettingsMenu() { m_menu->exec(pos() + QPoint(30, 210)); }

void CZEPSoftPhoneDlg::minimise() { showMinimized(); }

bool CZEPSoftPhoneDlg::isWindowShown() const { return isVisible(); }

void CZEPSoftPhoneDlg::showWindow() {
  showNormal();
  raise();
  activateWindow();
}

void CZEPSoftPhoneDlg::hideWindow() { hide(); }

void CZEPSoftPhoneDlg::removeTrayIcon() {
  delete m_tray;
  // Nulled so that addTrayIcon can create a new icon later, and so that showTrayMessage reports
  // false.
  m_tray = nullptr;
}

// Every end of the window passes here, so what changed is saved first.
void CZEPSoftPhoneDlg::closeWindow() {
  // Stores are saved only on the first call, and the flag set next also makes closeEvent accept
  // and exec() stop waiting.
  if (!m_closing) m_session.saveStores();
  m_closing = true;
  hide();
  if (m_loop) m_loop->quit();
}

void CZEPSoftPhoneDlg::waitForEngine(int milliseconds) {
  QEventLoop wait;
  QTimer::singleShot(milliseconds, &wait, &QEventLoop::quit);
  // Waits the given time while other events still run, but with user input held back so nothing
  // can be clicked or typed meanwhile.
  wait.exec(QEventLoop::ExcludeUserInputEvents);
}

void CZEPSoftPhoneDlg::markInitialised() { m_initialised = true; }

void CZEPSoftPhoneDlg::clearControls() {
  m_browser->setProperty("url", QStringLiteral("about:blank"));
  // Every button is re-enabled, including any the session disabled, such as Hang Up.
  for (const auto& [id, control] : m_buttons) control->setEnabled(true);
  for (const int id : {kNumberLabel, kTimerLabel, kHeaderLabel, kFooterLabel}) label(id)->clear();
  m_statusLine.show(QString());
}

void CZEPSoftPhoneDlg::clearSignInForm() {
  m_userName->clear();
  m_password->clear();
  m_savePassword->setChecked(false);
}

// Without a notification area (no tray host) the window simply stays
// reachable on the desktop.
void CZEPSoftPhoneDlg::addTrayIcon() {
  // At most one icon exists at a time, and none is made where the system has no tray.
  if (m_tray || !QSystemTrayIcon::isSystemTrayAvailable()) return;
  m_tray = new QSystemTrayIcon(QIcon(skin::pixmap(skinimage::kAppIcon)), this);
  m_tray->setToolTip(QStringLiteral("Kestrovia"));
  m_tray->setContextMenu(m_menu);
  connect(m_tray, &QSystemTrayIcon::activated, this, &CZEPSoftPhoneDlg::onTrayActivated);
  m_tray->show();
}

bool CZEPSoftPhoneDlg::showTrayMessage(const QString& title, const QString& text) {
  // False tells the caller that no balloon could be shown.
  if (!m_tray) return false;
  m_tray->showMessage(title, text, QIcon(skin::pixmap(skinimage::kAppIcon)));
  return true;
}

void CZEPSoftPhoneDlg::onTrayActivated(QSystemTrayIcon::ActivationReason reason) {
  // Only a single click and a double click count; a context-menu request is served by the menu set
  // on the icon.
  if (reason != QSystemTrayIcon::Trigger && reason != QSystemTrayIcon::DoubleClick) return;
  const TrayClick click =
      reason == QSystemTrayIcon::Trigger ? TrayClick::LeftPress : TrayClick::LeftDoubleClick;
  // trayResponse chooses the response from the kind of click, whether initialisation has finished
  // and whether the window is visible.
  switch (trayResponse(click, m_initialised, isVisible())) {
    case TrayResponse::HideWindowAndSideWindows:
      hideSideWindows();
      return hideWindow();
    case TrayResponse::ShowWindow:
      return showWindow();
    case TrayResponse::ShowWindowHideSideWindows:
      showWindow();
      return hideSideWindows();
    case TrayResponse::Nothing:
      return;
  }
}

void CZEPSoftPhoneDlg::resetCallDisplay() {
  checkOnlyLine(0);
  button(kTransfer)->setCheck(0);
  // The font is set here so that the elided header text below is measured in it.
  label(kHeaderLabel)->setFont(fontBySize(QStringLiteral("Arial"), 16, 8));
  label(kHeaderLabel)->hide();
  label(kFooterLabel)->hide();
}

// The operator's texts may be longer than their line: they are cut with an
// ellipsis and shown whole in the tooltip.
void CZEPSoftPhoneDlg::showHeaderAndFooter(const QString& header, const QString& footer) {
  for (const auto& [id, text] :
       {std::pair{kHeaderLabel, header}, std::pair{kFooterLabel, footer}}) {
    CZEPLabel* line = label(id);
    // Cut to the label's current width in its own font, so the label must already have its size
    // and font.
    line->setText(line->fontMetrics().elidedText(text, Qt::ElideRight, line->width()));
    line->setToolTip(plainToolTip(text));
  }
  label(kHeaderLabel)->show();
  label(kFooterLabel)->show();
}

void CZEPSoftPhoneDlg::setStatusText(const QString& status) { m_statusLine.show(status); }

// The window keeps its place; re-showing it is what makes the new flag
// take effect.
void CZEPSoftPhoneDlg::setAlwaysOnTop(bool onTop) {
  // Nothing is done when the flag already matches, since changing the flags hides a shown window.
  if (windowFlags().testFlag(Qt::WindowStaysOnTopHint) == onTop) return;
  const bool shown = isVisible();
  setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
  if (shown) show();
}

// The system's volume is shown as it is, not turned up: the sliders are
// one more way to change it, like any mixer.
void CZEPSoftPhoneDlg::setVolumeControls(IVolume& speaker, IVolume& mic) {
  for (auto [slider, volume] :
       {std::pair{m_speakerSlider, &speaker}, std::pair{m_micSlider, &mic}}) {
    // An unavailable control leaves its slider at kIdleVolume with nothing connected, so moving
    // that slider has no effect.
    slider->setPos(volume->Available() ? static_cast<int>(volume->Volume()) : kIdleVolume);
    if (!volume->Available()) continue;
    volume->Enable();
    const auto follow = [volume](int, int position) { volume->SetVolume(position); };
    // Following both the moving and the changed signals sets the volume live during a drag as well
    // as at its end.
    connect(slider, &CBitmapSlider::positionMoving, this, follow);
    connect(slider, &CBitmapSlider::positionChanged, this, follow);
    // Changes made by another mixer move the slider back into line with the system's volume.
    volume->SetChangeCallback(
        [slider](IVolume&, long value) { slider->setPos(static_cast<int>(value)); });
  }
}

void CZEPSoftPhoneDlg::setCallSettings(const QString& callsKept, const QString& recordingsFolder) {
  // Kept for initialise(), which passes them to the start-up steps.
  m_settings.callsKept = callsKept;
  m_settings.recordingsFolder = recordingsFolder;
}

void CZEPSoftPhoneDlg::showSignInForm(bool shown) {
  m_signInForm->setVisible(shown);
  // Raised above the side panels, which share the form's place.
  if (shown) m_signInForm->raise();
}
