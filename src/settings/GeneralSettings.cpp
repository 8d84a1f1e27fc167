#include "settings/GeneralSettings.h"

#include "platform/Services.h"

bool GeneralSettings::Apply(const ApplicationSettings& values) {
  m_host.setAlwaysOnTop(values.alwaysOnTop == 1);
  AutostartService& autostart = m_host.autostart();
  // An entry that exists may still start a program that has moved: it is
  // always written again.
  if (values.launchAtStartup == 1)
    autostart.setEnabled(true);
  else if (autostart.isEnabled())
    autostart.setEnabled(false);
  const QStringList problems = numberOfCallsProblems(values.numberOfCalls);
  for (const QString& problem : problems) m_host.showMessage(problem);
  if (!problems.isEmpty()) return false;
  m_host.saveSettings(values.fileBytes());
  m_host.adoptCallSettings(values.numberOfCalls, values.recordLocation);
  return true;
}
