#pragma once

#include <QWidget>

#include "settings/ApplicationSettings.h"

class GeneralSettings;
class QCheckBox;
class QLineEdit;
class QPushButton;

// The settings window's "General" page: always on top, launch at log-in,
// and the number of calls kept in each recent calls list. Apply checks and
// saves; OK does the same and closes the window, also when the check
// failed; Cancel closes it.
class CApplication : public QWidget {
  Q_OBJECT

 public:
  CApplication(GeneralSettings& settings, QWidget* parent);

  // Shows `values`; Apply stays off until something changes.
  void setValues(const ApplicationSettings& values);
  ApplicationSettings values() const;
  void apply();

  QCheckBox* alwaysOnTop() const { return m_alwaysOnTop; }
  QCheckBox* launchAtStartup() const { return m_launch; }
  QLineEdit* numberOfCalls() const { return m_numberOfCalls; }
  QPushButton* applyButton() const { return m_apply; }

 signals:
  void closeRequested(bool accepted);

 private:
  void buildControls();

  GeneralSettings& m_settings;
  ApplicationSettings m_values;  // what the hidden controls keep
  QCheckBox* m_alwaysOnTop = nullptr;
  QCheckBox* m_launch = nullptr;
  QLineEdit* m_numberOfCalls = nullptr;
  QPushButton* m_apply = nullptr;
};
