/*
 * Builds the modal "Call Log" dialog around a ServerCallLog and passes itself to that log as its
 * view. Clicking Show hands the stored user name to the log's OnShow. The log calls back
 * clearRows, addRow and setStatusText to fill the five-column list and the red status label.
 */
#include "web/CCallInformation.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

CCallInformation::CCallInformation(const QString& webServiceUrl, QString userName,
                                   MessageBoxService& messages, QWidget* parent)
    : QDialog(parent), m_userName(std::move(userName)), m_log(webServiceUrl, messages, *this) {
  setProperty("controlId", 249);
  setWindowTitle(QStringLiteral("Call Log"));
  setMinimumSize(550, 350);
  auto* group = new QGroupBox(QStringLiteral("Call Log"), this);
  group->setProperty("controlId", 1221);
  m_show = new QPushButton(QStringLiteral("Show"), group);
  m_show->setProperty("controlId", 1090);
  // With auto-default off, pressing Return in the dialog does not run a Show.
  m_show->setAutoDefault(false);
  connect(m_show, &QPushButton::clicked, this, [this] { m_log.OnShow(m_userName); });
  m_status = new QLabel(group);
  m_status->setProperty("controlId", 1225);
  // Plain-text format keeps status text from the service from being read as rich text.
  m_status->setTextFormat(Qt::PlainText);
  m_status->setStyleSheet(QStringLiteral("QLabel { color: red; background: white; }"));
  m_list = new QTreeWidget(group);
  m_list->setProperty("controlId", 1182);
  m_list->setRootIsDecorated(false);
  m_list->setHeaderLabels({QStringLiteral("StartTime"), QStringLiteral("EndTime"),
                           QStringLiteral("Duration(sec)"), QStringLiteral("Cost"),
                           QStringLiteral("Number")});
  m_list->header()->setSectionsClickable(false);
  // Columns share the width evenly, and header clicks are off, so rows stay in the order they were
  // added.
  m_list->header()->setSectionResizeMode(QHeaderView::Stretch);

  auto* top = new QHBoxLayout;
  top->addStretch();
  top->addWidget(m_show);
  // Stretch factor 1 gives the status label the spare width to the right of the Show button.
  top->addWidget(m_status, 1);
  auto* inner = new QVBoxLayout(group);
  inner->addLayout(top);
  inner->addWidget(m_list);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(group);
}

QString CCallInformation::statusText() const { return m_status->text(); }

void CCallInformation::clearRows() { m_list->clear(); }

// Each entry becomes one row whose columns follow the header: start, end, duration, amount under
// Cost, then number.
void CCallInformation::addRow(const ServerCallEntry& entry) {
  m_list->addTopLevelItem(new QTreeWidgetItem(
      QStringList{entry.startTime, entry.endTime, entry.duration, entry.amount, entry.number}));
}

void CCallInformation::setStatusText(const QString& text) { m_status->setText(text); }
