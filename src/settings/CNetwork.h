#pragma once

#include <QWidget>
#include <array>
#include <functional>

#include "settings/NetworkSettings.h"

class QLineEdit;
class QPushButton;
class QRadioButton;

// The settings window's "Network" page: the local SIP port, the first media
// port and the STUN server and port. Apply checks and saves; Ok closes the
// window only after an Apply that passed.
class CNetwork : public QWidget {
  Q_OBJECT

 public:
  using Save = std::function<void(const QByteArray& fileBytes)>;
  using ShowMessage = std::function<void(const QString& text)>;

  CNetwork(const NetworkSettings::Read& stored, Save save, ShowMessage showMessage,
           QWidget* parent);

  QLineEdit* sipPort() const { return m_sipPort; }
  QLineEdit* stunPort() const { return m_stunPort; }
  QLineEdit* mediaPort() const { return m_mediaPort; }
  QLineEdit* stunServer() const { return m_stunServer; }
  QPushButton* button(int controlId) const;
  // Shows the problem, if any; true when saved.
  bool apply();

 signals:
  void closeRequested(bool accepted);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void buildControls();

  Save m_save;
  ShowMessage m_showMessage;
  std::array<QRadioButton*, 4> m_speeds{};
  QLineEdit* m_stunServer = nullptr;
  QLineEdit* m_stunPort = nullptr;
  QLineEdit* m_sipPort = nullptr;
  QLineEdit* m_mediaPort = nullptr;
  QPushButton* m_apply = nullptr;
};
