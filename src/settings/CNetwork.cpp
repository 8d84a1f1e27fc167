/*
 * Builds the Network settings page: four connection-speed radio buttons and four line edits for
 * the STUN server, STUN port, SIP port and first media port. The constructor fills the edits from
 * the stored values. apply reads the edits into a NetworkForm and checks it with
 * networkFormProblem; only when the check passes does it convert the form with networkSettingsFrom
 * and hand the bytes to the Save callback. Messages and saving both go through callbacks given at
 * construction, so the page itself writes no file.
 */
#include "settings/CNetwork.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "settings/PageButtons.h"

namespace {

// A field missing from the stored file shows as an empty edit; a stored 5060 shows as "5060".
QString portText(const std::optional<int>& port) {
  return port ? QString::number(*port) : QString();
}

}  // namespace

CNetwork::CNetwork(const NetworkSettings::Read& stored, Save save, ShowMessage showMessage,
                   QWidget* parent)
    : QWidget(parent), m_save(std::move(save)), m_showMessage(std::move(showMessage)) {
  setProperty("controlId", 137);
  buildControls();
  // The first speed button is checked on every construction; nothing in the stored values selects
  // another.
  m_speeds[0]->setChecked(true);
  m_sipPort->setText(portText(stored.sipPort));
  m_stunPort->setText(portText(stored.stunPort));
  m_mediaPort->setText(portText(stored.mediaPort));
  m_stunServer->setText(stored.stunServer.value_or(QString()));
  // Filling the edits with setText does not emit textEdited, and Apply is turned off here so the
  // page opens with nothing to apply.
  m_apply->setEnabled(false);
}

void CNetwork::buildControls() {
  auto* speed = new QGroupBox(QStringLiteral("Network Connection"), this);
  auto* speedLayout = new QVBoxLayout(speed);
  const char* speeds[] = {"Dial up or ISDN(slow)", "Cable, DSL or ADSL",
                          "Fast Cable, DSL or ADSL(512 kbps)", "Local Area Network(LAN)"};
  for (int index = 0; index < 4; ++index) {
    m_speeds[index] = new QRadioButton(QString::fromUtf8(speeds[index]), speed);
    m_speeds[index]->setProperty("controlId", 1053 + index);
    speedLayout->addWidget(m_speeds[index]);
    connect(m_speeds[index], &QRadioButton::clicked, this, [this] { m_apply->setEnabled(true); });
  }
  const auto edit = [this](int id) {
    auto* line = new QLineEdit(this);
    line->setProperty("controlId", id);
    connect(line, &QLineEdit::textEdited, this, [this] { m_apply->setEnabled(true); });
    return line;
  };
  m_stunServer = edit(1059);
  m_stunPort = edit(1060);
  m_sipPort = edit(1061);
  m_mediaPort = edit(1062);
  auto* traversal = new QGroupBox(QStringLiteral("Firewall / Net Traversal"), this);
  auto* traversalForm = new QFormLayout(traversal);
  traversalForm->addRow(QStringLiteral("Stun Server"), m_stunServer);
  traversalForm->addRow(QStringLiteral("Stun Port"), m_stunPort);
  auto* sip = new QGroupBox(QStringLiteral("SIP Port"), this);
  auto* sipForm = new QFormLayout(sip);
  sipForm->addRow(QStringLiteral("Local SIP Port"), m_sipPort);
  sipForm->addRow(QStringLiteral("Media Port From"), m_mediaPort);

  const PageButtons buttons = makePageButtons(this, QStringLiteral("Ok"));
  m_apply = buttons.apply;
  connect(m_apply, &QPushButton::clicked, this, &CNetwork::apply);
  connect(buttons.ok, &QPushButton::clicked, this, [this] {
    if (apply()) emit closeRequested(true);
  });
  connect(buttons.cancel, &QPushButton::clicked, this, [this] { emit closeRequested(false); });

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(speed);
  layout->addWidget(traversal);
  layout->addWidget(sip);
  layout->addLayout(buttons.row);
}

QPushButton* CNetwork::button(int controlId) const { return pageButton(this, controlId); }

bool CNetwork::apply() {
  const NetworkForm form{m_sipPort->text(), m_stunPort->text(), m_mediaPort->text(),
                         m_stunServer->text()};
  // On a failed check Apply stays on, and the false result keeps Ok from closing the window.
  if (const auto problemText = networkFormProblem(form)) {
    m_showMessage(*problemText);
    return false;
  }
  // Apply turns off before the save callback runs, and the callback's outcome does not reach this
  // page.
  m_apply->setEnabled(false);
  m_save(networkSettingsFrom(form).fileBytes());
  return true;
}

void CNetwork::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  m_apply->setEnabled(false);
}
