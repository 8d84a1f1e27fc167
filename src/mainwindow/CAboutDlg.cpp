/*
 * Builds the About dialog: the application icon, with its name and version beside it, and an OK
 * button that accepts the dialog. The layouts and widgets are parented to the dialog, so it owns
 * them all.
 */
#include "mainwindow/CAboutDlg.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "Version.h"
#include "controls/Skin.h"
#include "controls/SkinImages.h"

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
  setProperty("controlId", 100);
  setWindowTitle(QStringLiteral("About Kestrovia"));
  auto* icon = new QLabel(this);
  icon->setPixmap(skin::pixmap(skinimage::kAppIcon));
  auto* name = new QLabel(QStringLiteral("Kestrovia " KESTROVIA_VERSION), this);
  // Plain text keeps the name and version from ever being read as rich text.
  name->setTextFormat(Qt::PlainText);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

  auto* row = new QHBoxLayout;
  row->addWidget(icon);
  row->addWidget(name, 1);
  auto* column = new QVBoxLayout(this);
  column->addLayout(row);
  column->addWidget(buttons);
}
