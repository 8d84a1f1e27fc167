#pragma once

#include <QStringList>
#include <QWidget>
#include <functional>

#include "settings/CodecLists.h"

class QListWidget;
class QPushButton;

// What the codec page saves and hands on.
class CodecSettingsHost {
 public:
  virtual ~CodecSettingsHost() = default;
  virtual void saveCodecFile(const QByteArray& fileBytes) = 0;
  // The engine takes the saved order now (when registered).
  virtual void applyCodecs() = 0;
  // What the engine can offer ("PCMU/8000/1", ...); empty when unknown.
  virtual QStringList engineCodecs() = 0;
};

// The settings window's "Codec" page: the codecs the engine may offer, in
// order of preference, and the ones it may not. Apply saves the codec file;
// Ok saves it, hands the order to the engine and closes the window.
class CCodec : public QWidget {
  Q_OBJECT

 public:
  // The buttons that move codecs between and within the two lists.
  enum ControlId {
    kEnableId = 1038,
    kDisableId = 1039,
    kEnableAllId = 1040,
    kDisableAllId = 1041,
    kRaiseId = 1042,
    kLowerId = 1043,
  };

  CCodec(CodecSettingsHost& host, const std::optional<codecpriorities::CodecFile>& file,
         QWidget* parent);

  QListWidget* enabledList() const { return m_enabledList; }
  QListWidget* disabledList() const { return m_disabledList; }
  QPushButton* button(int controlId) const;
  const CodecLists& lists() const { return m_lists; }
  void save();

 signals:
  void closeRequested(bool accepted);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void buildControls();
  void redraw(std::optional<int> selectEnabledRow = std::nullopt);

  CodecSettingsHost& m_host;
  CodecLists m_lists;
  QListWidget* m_enabledList = nullptr;
  QListWidget* m_disabledList = nullptr;
  QPushButton* m_apply = nullptr;
};
