#include "settings/GeneralSettings.h"

#include "platform/Services.h"

bool GeneralSettings::Apply(const ApplicationSettings& values) {
  m_host.setAlwaysOnTop(values.alwaysOnTop == 1);
  AutostartService& autostart = m_host.autostart();
  const bool launch = values.launchAtStartup == 1;
  if (autostart.isEnabled() != launch) autostart.setEnabled(launch);
  const QStringList problems = numberOfCallsProblems(values.numberOfCalls);
  for (const QString& problem : problems) m_host.showMessage(problem);
  if (!problems.isEmpty()) return false;
  m_host.saveSettings(values.fileBytes());
  m_host.adoptCallSettings(values.numberOfCalls, values.recordLocation);
  return true;
}
