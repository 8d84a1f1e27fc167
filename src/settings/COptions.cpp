#include "settings/COptions.h"

#include <QHBoxLayout>
#include <QTreeWidget>

#include "settings/CApplication.h"

COptions::COptions(GeneralSettings& settings, const ApplicationSettings& current, QWidget* parent)
    : QDialog(parent) {
  setProperty("controlId", 134);
  setWindowTitle(QStringLiteral("Settings"));
  m_tree = new QTreeWidget(this);
  m_tree->setProperty("controlId", 1024);
  m_tree->setHeaderHidden(true);
  m_tree->setMaximumWidth(120);
  m_tree->addTopLevelItem(new QTreeWidgetItem(QStringList{QStringLiteral("General")}));
  m_tree->setCurrentItem(m_tree->topLevelItem(0));
  m_general = new CApplication(settings, this);
  m_general->setValues(current);
  connect(m_general, &CApplication::closeRequested, this,
          [this](bool accepted) { accepted ? accept() : reject(); });
  auto* layout = new QHBoxLayout(this);
  layout->addWidget(m_tree);
  layout->addWidget(m_general, 1);
}
