#include "settings/CApplication.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "settings/GeneralSettings.h"

CApplication::CApplication(GeneralSettings& settings, QWidget* parent)
    : QWidget(parent), m_settings(settings) {
  setProperty("controlId", 138);
  buildControls();
}

void CApplication::buildControls() {
  m_alwaysOnTop = new QCheckBox(QStringLiteral("Always on top of other applications"), this);
  m_alwaysOnTop->setProperty("controlId", 1065);
  m_launch = new QCheckBox(QStringLiteral("Launch when Window starts"), this);
  m_launch->setProperty("controlId", 1066);
  auto* recent = new QGroupBox(QStringLiteral("Recent Calls"), this);
  m_numberOfCalls = new QLineEdit(recent);
  m_numberOfCalls->setProperty("controlId", 1070);
  auto* recentLayout = new QHBoxLayout(recent);
  recentLayout->addWidget(new QLabel(QStringLiteral("Number of calls in each list:"), recent));
  recentLayout->addWidget(m_numberOfCalls);

  m_apply = new QPushButton(QStringLiteral("Apply"), this);
  m_apply->setProperty("controlId", 1051);
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setProperty("controlId", 1120);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  cancel->setProperty("controlId", 1034);
  // Enter neither applies nor closes.
  for (QPushButton* button : {m_apply, ok, cancel}) button->setAutoDefault(false);

  const auto changed = [this] { m_apply->setEnabled(true); };
  connect(m_alwaysOnTop, &QCheckBox::clicked, this, changed);
  connect(m_launch, &QCheckBox::clicked, this, changed);
  connect(m_numberOfCalls, &QLineEdit::textEdited, this, changed);
  connect(m_apply, &QPushButton::clicked, this, &CApplication::apply);
  connect(ok, &QPushButton::clicked, this, [this] {
    apply();
    emit closeRequested(true);
  });
  connect(cancel, &QPushButton::clicked, this, [this] { emit closeRequested(false); });

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(m_apply);
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_alwaysOnTop);
  layout->addWidget(m_launch);
  layout->addWidget(recent);
  layout->addStretch();
  layout->addLayout(buttons);
}

void CApplication::setValues(const ApplicationSettings& values) {
  m_values = values;
  m_alwaysOnTop->setChecked(values.alwaysOnTop == 1);
  m_launch->setChecked(values.launchAtStartup == 1);
  m_numberOfCalls->setText(values.numberOfCalls);
  m_apply->setEnabled(false);
}

// The confirm flag and the record location have no control here: they keep
// the values read from the file.
ApplicationSettings CApplication::values() const {
  ApplicationSettings values = m_values;
  values.alwaysOnTop = m_alwaysOnTop->isChecked() ? 1 : 0;
  values.launchAtStartup = m_launch->isChecked() ? 1 : 0;
  values.numberOfCalls = m_numberOfCalls->text();
  return values;
}

void CApplication::apply() {
  if (m_settings.Apply(values())) {
    m_values = values();
    m_apply->setEnabled(false);
  }
}
