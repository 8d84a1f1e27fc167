#pragma once

#include <QDialog>

#include "web/ServerCallLog.h"
#include "web/ServerCallLogView.h"

class MessageBoxService;
class QLabel;
class QPushButton;
class QTreeWidget;

// The "Call Log" window: on "Show", the subscriber's last calls as the
// operator's web service lists them. Run modally.
class CCallInformation : public QDialog, private ServerCallLogView {
  Q_OBJECT

 public:
  CCallInformation(const QString& webServiceUrl, QString userName, MessageBoxService& messages,
                   QWidget* parent);

  QTreeWidget* list() const { return m_list; }
  QPushButton* showButton() const { return m_show; }
  QString statusText() const;

 private:
  // ServerCallLogView
  void clearRows() override;
  void addRow(const ServerCallEntry& entry) override;
  void setStatusText(const QString& text) override;

  QString m_userName;
  ServerCallLog m_log;
  QTreeWidget* m_list = nullptr;
  QPushButton* m_show = nullptr;
  QLabel* m_status = nullptr;
};
