/*
 * Builds the Settings dialog: a tree of page names on the left and, on the right, a stacked widget
 * holding the General, Codec and Network pages, plus one account page when an account table is
 * given. Every page's closeRequested ends the dialog with accept or reject. A tree selection is
 * mapped to a page by the item's text, not its position, because the eight account items all share
 * the one account page.
 */
#include "settings/COptions.h"

#include <QHBoxLayout>
#include <QStackedWidget>
#include <QTreeWidget>

#include "settings/CAccountConfig.h"
#include "settings/CApplication.h"
#include "settings/CCodec.h"

COptions::COptions(const Pages& pages, QWidget* parent) : QDialog(parent) {
  setProperty("controlId", 134);
  setWindowTitle(QStringLiteral("Settings"));
  m_tree = new QTreeWidget(this);
  m_tree->setProperty("controlId", 1024);
  m_tree->setHeaderHidden(true);
  m_tree->setMaximumWidth(120);
  m_pages = new QStackedWidget(this);
  m_general = new CApplication(pages.general, m_pages);
  // Loading the current values here leaves Apply off when the dialog opens.
  m_general->setValues(pages.current);
  m_codec = new CCodec(pages.codecs, pages.codecFile, m_pages);
  m_network = new CNetwork(pages.network, pages.saveNetwork, pages.showMessage, m_pages);
  for (auto [name, page] : {std::pair{"General", static_cast<QWidget*>(m_general)},
                            std::pair{"Codec", static_cast<QWidget*>(m_codec)},
                            std::pair{"Network", static_cast<QWidget*>(m_network)}}) {
    m_tree->addTopLevelItem(new QTreeWidgetItem(QStringList{QString::fromUtf8(name)}));
    m_pages->addWidget(page);
  }
  if (pages.accounts) {
    m_accounts = new CAccountConfig(*pages.accounts, pages.showMessage, m_pages);
    m_pages->addWidget(m_accounts);
    for (int number = 1; number <= 8; ++number)
      m_tree->addTopLevelItem(
          new QTreeWidgetItem(QStringList{QStringLiteral("Account %1").arg(number)}));
  }
  const auto close = [this](bool accepted) { accepted ? accept() : reject(); };
  if (m_accounts) connect(m_accounts, &CAccountConfig::closeRequested, this, close);
  connect(m_general, &CApplication::closeRequested, this, close);
  connect(m_codec, &CCodec::closeRequested, this, close);
  connect(m_network, &CNetwork::closeRequested, this, close);
  connect(m_tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
    if (item) selectPage(item->text(0));
  });
  // The selection change is connected above, so this call shows the General page through
  // selectPage.
  m_tree->setCurrentItem(m_tree->topLevelItem(0));
  auto* layout = new QHBoxLayout(this);
  layout->addWidget(m_tree);
  layout->addWidget(m_pages, 1);
}

void COptions::selectPage(const QString& name) {
  if (name == QStringLiteral("General")) m_pages->setCurrentWidget(m_general);
  if (name == QStringLiteral("Codec")) m_pages->setCurrentWidget(m_codec);
  if (name == QStringLiteral("Network")) m_pages->setCurrentWidget(m_network);
  // slotOf accepts the account item names; showItem is told which one before the shared page is
  // brought forward.
  if (m_accounts && AccountPage::slotOf(name)) {
    m_accounts->showItem(name);
    m_pages->setCurrentWidget(m_accounts);
  }
}

bool COptions::defaultAccountChanged() const {
  return m_accounts && m_accounts->defaultAccountChanged();
}
