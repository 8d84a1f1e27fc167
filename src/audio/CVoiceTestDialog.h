#pragma once

#include <QWidget>
#include <map>
#include <memory>

#include "audio/VoiceTest.h"

class IVolume;
class MessageBoxService;
class QLabel;
class QProgressBar;
class QPushButton;
class QSlider;
class QTimer;
class VoiceTestAudio;

// The voice test panel: record and play buttons, the two running times, the
// input and output level bars and the microphone and speaker volumes. It is
// created once, hidden, and shown and hidden after that; closing it stops
// whatever runs.
class CVoiceTestDialog : public QWidget, private VoiceTestView {
  Q_OBJECT
 public:
  enum ControlId {
    kCloseButton = 1302,
    kRecordButton = 1304,
    kPlayButton = 1305,
    kRecordTime = 1308,
    kPlayTime = 1309,
    kInputVolume = 1310,
    kOutputVolume = 1311,
    kInputLevel = 1312,
    kOutputLevel = 1320,
  };

  // `mic` and `speaker` may be null (no mixer): the sliders then do nothing.
  CVoiceTestDialog(VoiceTestAudio& audio, MessageBoxService& messages, const QString& wavePath,
                   VoiceTest::CallInProgress callInProgress, IVolume* mic, IVolume* speaker,
                   QWidget* parent);
  ~CVoiceTestDialog() override;

  VoiceTest& logic() { return *m_logic; }
  void OnCloseButton();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  void buildControls(IVolume* mic, IVolume* speaker);
  QSlider* volumeSlider(int controlId, IVolume* volume);

  // VoiceTestView
  void setRecordButton(Picture picture, bool shown) override;
  void setPlayButton(Picture picture, bool shown) override;
  void setRecordTime(const QString& text) override;
  void setPlayTime(const QString& text) override;
  void setInputLevel(int level) override;
  void setOutputLevel(int level) override;
  void startTimer(int timerId, int intervalMs) override;
  void stopTimer(int timerId) override;
  void showMessage(const QString& text) override;

  MessageBoxService& m_messages;
  QPushButton* m_record = nullptr;
  QPushButton* m_play = nullptr;
  QLabel* m_recordTime = nullptr;
  QLabel* m_playTime = nullptr;
  QProgressBar* m_inputLevel = nullptr;
  QProgressBar* m_outputLevel = nullptr;
  std::map<int, QTimer*> m_timers;
  std::unique_ptr<VoiceTest> m_logic;
  QPoint m_dragOffset;
};
