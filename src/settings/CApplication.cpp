/*
 * Builds the General settings page from two check boxes and a line edit, and sends its Apply and
 * OK presses through GeneralSettings::Apply. setValues loads a snapshot into the controls and
 * keeps it in m_values. values() starts from that snapshot and overwrites only the fields the page
 * shows, so fields without a control go back out unchanged. A successful apply makes the new
 * values the snapshot and turns Apply off.
 */
#include "settings/CApplication.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "settings/GeneralSettings.h"
#include "settings/PageButtons.h"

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

  const PageButtons buttons = makePageButtons(this, QStringLiteral("OK"));
  m_apply = buttons.apply;

  // clicked and textEdited fire only on user action, so setValues filling the controls does not
  // turn Apply on.
  const auto changed = [this] { m_apply->setEnabled(true); };
  connect(m_alwaysOnTop, &QCheckBox::clicked, this, changed);
  connect(m_launch, &QCheckBox::clicked, this, changed);
  connect(m_numberOfCalls, &QLineEdit::textEdited, this, changed);
  connect(m_apply, &QPushButton::clicked, this, &CApplication::apply);
  connect(buttons.ok, &QPushButton::clicked, this, [this] {
    apply();
    emit closeRequested(true);
  });
  connect(buttons.cancel, &QPushButton::clicked, this, [this] { emit closeRequested(false); });

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_alwaysOnTop);
  layout->addWidget(m_launch);
  layout->addWidget(recent);
  layout->addStretch();
  layout->addLayout(buttons.row);
}

void CApplication::setValues(const ApplicationSettings& values) {
  m_values = values;
  // Only a stored 1 checks a box; 0 or any other number leaves it clear.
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
  // When the check fails, the snapshot and the Apply button stay as they were, so the user can
  // correct the field and press Apply again.
  if (m_settings.Apply(values())) {
    m_values = values();
    m_apply->setEnabled(false);
  }
}
