#pragma once

#include <QPixmap>
#include <QSystemTrayIcon>
#include <QWidget>
#include <map>
#include <vector>

#include "calls/CallTimers.h"
#include "calls/CallView.h"
#include "mainwindow/DialogInitialisation.h"
#include "mainwindow/KeyboardFilter.h"
#include "mainwindow/MainCommands.h"
#include "mainwindow/MainWindowView.h"
#include "mainwindow/NewSignIn.h"
#include "mainwindow/Popups.h"
#include "mainwindow/QuitSequence.h"
#include "mainwindow/StatusLine.h"

class CBitmapSlider;
class CButtonST;
class CZEPLabel;
class MainWindowBackend;
class QCheckBox;
class QEventLoop;
class QLineEdit;
class QMenu;
class SoundCardProbe;
class IVolume;
class SoundService;
struct Services;

// The dialer window: caption-less, shaped from its skin, draggable anywhere.
// It binds its controls and hands every decision to its logic classes.
class CZEPSoftPhoneDlg : public QWidget, private MainWindowView, private CallView {
  Q_OBJECT

 public:
  CZEPSoftPhoneDlg(Services& services, MainWindowBackend& session, SoundCardProbe& soundCard,
                   QWidget* parent = nullptr);
  ~CZEPSoftPhoneDlg() override;

  // The dialog initialisation; false when the window must close at once.
  bool initialise();
  // Initialises, shows the window and returns when it closes. Hiding the
  // window (tray icon) does not end it.
  int exec();
  // Shows the embedded sign-in form when not registered, after a change.
  void refreshRegistration();
  void onCommand(int commandId);
  QMenu* settingsMenu() const { return m_menu; }
  const MainWindowSettings& settings() const { return m_settings; }
  bool hasTrayIcon() const { return m_tray != nullptr; }
  // A message balloon from the tray icon; false without one.
  bool showTrayMessage(const QString& title, const QString& text);

  // What the general settings change: the number of calls kept and the
  // recordings folder.
  void setCallSettings(const QString& callsKept, const QString& recordingsFolder);
  void setAlwaysOnTop(bool onTop) override;
  // The mixer behind the "Speaker" and "Mic" sliders: each slider shows its
  // control's volume, sets it while it moves, and follows changes made
  // elsewhere. An unavailable control leaves its slider without effect.
  void setVolumeControls(IVolume& speaker, IVolume& mic);
  // What the session changes from outside: labels by control id, and the
  // window itself.
  void setLabelText(int controlId, const QString& text);
  // Label 1015: every text of it goes through here.
  StatusLine& statusLine() { return m_statusLine; }
  void setLabelShown(int controlId, bool shown);
  void bringToFront();
  void endWindow();
  // The program is ended from outside: the quit without its question.
  void endSession();
  // What call control shows here, and where its timers expire.
  CallView& callView() { return *this; }
  void setCallTimerHandler(std::function<void(int timerId)> handler);
  // Asks the user for a wave file ("" when cancelled); a file dialog unless
  // replaced.
  void setWaveFilePicker(std::function<QString()> picker);
  // The recent calls and contacts panels, children of this window shown
  // over the dial pad.
  void setRecentCallsPanel(QWidget* panel);
  void setContactsPanel(QWidget* panel);
  // Where a side panel goes: over the dial pad.
  static QRect sidePanelPlace();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  // MainWindowView
  void hideSideWindows() override;
  bool sideWindowBusy() const override;
  void focusNumberEntry() override;
  SignInField focusedSignInField() const override;
  void focusSignInField(SignInField field) override;
  void checkOnlyLine(int lineIndex) override;
  QString numberText() const override;
  void setNumberText(const QString& number) override;
  void setDialTooltip(const QString& tooltip) override;
  void enableHangUp() override;
  void showAboutBox() override;
  void popUpSettingsMenu() override;
  void minimise() override;
  bool isWindowShown() const override;
  void showWindow() override;
  void hideWindow() override;
  void removeTrayIcon() override;
  void closeWindow() override;
  void waitForEngine(int milliseconds) override;
  void markInitialised() override;
  void clearControls() override;
  void clearSignInForm() override;
  void addTrayIcon() override;
  void resetCallDisplay() override;
  void showHeaderAndFooter(const QString& header, const QString& footer) override;
  void setStatusText(const QString& status) override;
  void showSignInForm(bool shown) override;

  // CallView (status, number, dial tooltip and focus are shared with
  // MainWindowView)
  void setTransferStatusText(const QString& text) override;
  void setCallTimerText(const QString& text) override;
  void setCallTimerVisible(bool visible) override;
  void setRateText(const QString& text) override;
  void setHangUpEnabled(bool enabled) override;
  void setLineButtonFace(int line, const LineButtonFace& face) override;
  void setLineButtonChecks(const LineButtonChecks& checks) override;
  void setFeatureButtonChecked(FeatureButton button, bool checked) override;
  void startTimer(int timerId, int intervalMs, TimerMode mode) override;
  void stopTimer(int timerId) override;
  void flashWindow() override;
  void showMessage(const QString& text) override;
  bool isPopupOpen() const override;

  void shapeFromSkin();
  void buildButtons();
  void buildLabels();
  void buildNumberEntry();
  void buildBrowserPanel();
  void buildSliders();
  void buildSignInForm();
  void buildMenu();
  void buildSystemMenu();
  void setFonts();
  void centreOnScreen();
  void runCommand(int commandId);
  void onTrayActivated(QSystemTrayIcon::ActivationReason reason);
  void onPlayRecording();
  struct SidePanel {
    QWidget* panel;
    int tabId;  // the "<<" or ">>" button that opens it
  };
  void addSidePanel(QWidget* panel, int tabId);
  void showSidePanel(int tabId);
  const SidePanel* sidePanelOf(const QWidget* widget) const;
  CButtonST* button(int id) const;
  CZEPLabel* label(int id) const;

  MainWindowBackend& m_session;
  SoundCardProbe& m_soundCard;
  Popups m_popups;
  QuitSequence m_quit;
  MainCommands m_commands;
  NewSignIn m_newSignIn;
  KeyboardFilter m_keyboard;
  StatusLine m_statusLine;
  MainWindowSettings m_settings;

  QPixmap m_background;
  std::map<int, CButtonST*> m_buttons;
  std::map<int, CZEPLabel*> m_labels;
  QLineEdit* m_numberEntry = nullptr;
  QWidget* m_browser = nullptr;
  QWidget* m_signInForm = nullptr;
  QLineEdit* m_userName = nullptr;
  QLineEdit* m_password = nullptr;
  QCheckBox* m_savePassword = nullptr;
  CBitmapSlider* m_micSlider = nullptr;
  CBitmapSlider* m_speakerSlider = nullptr;
  QMenu* m_menu = nullptr;
  QMenu* m_systemMenu = nullptr;
  QSystemTrayIcon* m_tray = nullptr;
  QEventLoop* m_loop = nullptr;
  std::function<void(int)> m_callTimerHandler;
  CallTimers m_callTimers;
  std::function<QString()> m_pickWaveFile;
  std::vector<SidePanel> m_sidePanels;
  SoundService& m_sound;
  bool m_initialised = false;
  bool m_closing = false;
  bool m_dragging = false;
  QPoint m_dragOffset;
};
