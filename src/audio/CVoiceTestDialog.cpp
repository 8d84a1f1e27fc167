/*
 * Builds the voice test panel as a frameless tool window and acts as the VoiceTestView of the
 * VoiceTest it owns. Button clicks and timer ticks go to that logic, and the logic answers through
 * the setters and timer calls here. Each control carries a "controlId" property with its ControlId
 * value. The volume sliders write straight to the IVolume they were given, without going through
 * the logic. Closing, hiding or destroying the panel first tells the logic to stop whatever runs.
 */
#include "audio/CVoiceTestDialog.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QTimer>

#include "audio/IVolume.h"
#include "platform/Services.h"

namespace {

// Sets the control id as a dynamic Qt property and returns the same pointer, so a widget is
// created and tagged in one expression.
template <typename Widget>
Widget* withId(Widget* widget, int controlId) {
  widget->setProperty("controlId", controlId);
  return widget;
}

// Both running pictures read "Stop" because pressing the button then ends what runs.
QString caption(VoiceTestView::Picture picture) {
  switch (picture) {
    case VoiceTestView::Picture::RecordIdle:
      return QStringLiteral("Record");
    case VoiceTestView::Picture::Play:
      return QStringLiteral("Play");
    case VoiceTestView::Picture::Recording:
    case VoiceTestView::Picture::Playing:
      return QStringLiteral("Stop");
  }
  return {};
}

}  // namespace

CVoiceTestDialog::CVoiceTestDialog(VoiceTestAudio& audio, MessageBoxService& messages,
                                   const QString& wavePath,
                                   VoiceTest::CallInProgress callInProgress, IVolume* mic,
                                   IVolume* speaker, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint), m_messages(messages) {
  setProperty("controlId", 351);
  setWindowTitle(QStringLiteral("Voice Test"));
  // The controls must exist before the VoiceTest is made, because its constructor sets both
  // buttons and both level bars through this view at once.
  buildControls(mic, speaker);
  VoiceTestView& view = *this;
  m_logic = std::make_unique<VoiceTest>(audio, view, wavePath, std::move(callInProgress));
}

CVoiceTestDialog::~CVoiceTestDialog() { m_logic->OnCloseButton(); }

void CVoiceTestDialog::buildControls(IVolume* mic, IVolume* speaker) {
  setAutoFillBackground(true);
  auto* grid = new QGridLayout(this);
  auto* title = new QLabel(QStringLiteral("<b>Voice Test</b>"), this);
  auto* close = withId(new QPushButton(QStringLiteral("x"), this), kCloseButton);
  close->setFixedWidth(28);
  connect(close, &QPushButton::clicked, this, &CVoiceTestDialog::OnCloseButton);
  grid->addWidget(title, 0, 0, 1, 3);
  grid->addWidget(close, 0, 3, Qt::AlignRight);

  m_record = withId(new QPushButton(this), kRecordButton);
  m_play = withId(new QPushButton(this), kPlayButton);
  m_recordTime = withId(new QLabel(QStringLiteral("00:00:00"), this), kRecordTime);
  m_playTime = withId(new QLabel(QStringLiteral("00:00:00"), this), kPlayTime);
  m_inputLevel = withId(new QProgressBar(this), kInputLevel);
  m_outputLevel = withId(new QProgressBar(this), kOutputLevel);
  // Both bars run from 0 to 1000, the scale that soundwave::peakLevel returns.
  for (QProgressBar* bar : {m_inputLevel, m_outputLevel}) {
    bar->setRange(0, 1000);
    bar->setTextVisible(false);
  }
  // The lambdas read m_logic only when a button is clicked, so they can be connected before the
  // constructor creates it.
  connect(m_record, &QPushButton::clicked, this, [this] { m_logic->OnRecordButton(); });
  connect(m_play, &QPushButton::clicked, this, [this] { m_logic->OnPlayButton(); });
  grid->addWidget(m_record, 1, 0);
  grid->addWidget(m_recordTime, 1, 1);
  grid->addWidget(new QLabel(QStringLiteral("Mic"), this), 1, 2);
  grid->addWidget(volumeSlider(kInputVolume, mic), 1, 3);
  grid->addWidget(m_inputLevel, 2, 0, 1, 4);
  grid->addWidget(m_play, 3, 0);
  grid->addWidget(m_playTime, 3, 1);
  grid->addWidget(new QLabel(QStringLiteral("Speaker"), this), 3, 2);
  grid->addWidget(volumeSlider(kOutputVolume, speaker), 3, 3);
  grid->addWidget(m_outputLevel, 4, 0, 1, 4);
  setFixedSize(320, 170);
}

QSlider* CVoiceTestDialog::volumeSlider(int controlId, IVolume* volume) {
  auto* slider = withId(new QSlider(Qt::Horizontal, this), controlId);
  // A null or unavailable control gets a disabled slider with Qt's default range and no
  // connection, so it never writes to the mixer.
  const bool usable = volume && volume->Available();
  slider->setEnabled(usable);
  if (!usable) return slider;
  slider->setRange(int(volume->Minimum()), int(volume->Maximum()));
  slider->setValue(int(volume->Volume()));
  // Connected only after the first setValue, so loading the current volume does not write it back
  // to the mixer.
  connect(slider, &QSlider::valueChanged, this, [volume](int value) { volume->SetVolume(value); });
  return slider;
}

void CVoiceTestDialog::OnCloseButton() {
  m_logic->OnCloseButton();
  // Hidden, not closed, so the same panel is shown again later.
  hide();
}

void CVoiceTestDialog::closeEvent(QCloseEvent* event) {
  m_logic->OnCloseButton();
  QWidget::closeEvent(event);
}

void CVoiceTestDialog::mousePressEvent(QMouseEvent* event) {
  // With no frame to drag by, the offset from the press point to the window corner is kept: a
  // press at (500,300) on a window at (400,250) stores (100,50), and a move to (600,320) puts the
  // window at (500,270).
  if (event->button() == Qt::LeftButton)
    m_dragOffset = event->globalPosition().toPoint() - frameGeometry().topLeft();
}

void CVoiceTestDialog::mouseMoveEvent(QMouseEvent* event) {
  if (event->buttons() & Qt::LeftButton) move(event->globalPosition().toPoint() - m_dragOffset);
}

void CVoiceTestDialog::setRecordButton(Picture picture, bool shown) {
  m_record->setText(caption(picture));
  m_record->setVisible(shown);
}

void CVoiceTestDialog::setPlayButton(Picture picture, bool shown) {
  m_play->setText(caption(picture));
  m_play->setVisible(shown);
}

void CVoiceTestDialog::setRecordTime(const QString& text) { m_recordTime->setText(text); }
void CVoiceTestDialog::setPlayTime(const QString& text) { m_playTime->setText(text); }
void CVoiceTestDialog::setInputLevel(int level) { m_inputLevel->setValue(level); }
void CVoiceTestDialog::setOutputLevel(int level) { m_outputLevel->setValue(level); }

void CVoiceTestDialog::startTimer(int timerId, int intervalMs) {
  // There is one QTimer per id, made on first use and then kept; a later start for the same id
  // restarts it with the new interval.
  QTimer*& timer = m_timers[timerId];
  if (!timer) {
    timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, [this, timerId] { m_logic->OnTimer(timerId); });
  }
  timer->start(intervalMs);
}

void CVoiceTestDialog::stopTimer(int timerId) {
  if (QTimer* timer = m_timers[timerId]) timer->stop();
}

void CVoiceTestDialog::showMessage(const QString& text) { m_messages.show(text); }
