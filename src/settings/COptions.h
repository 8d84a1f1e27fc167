#pragma once

#include <QDialog>

#include "settings/ApplicationSettings.h"

class CApplication;
class GeneralSettings;
class QTreeWidget;

// The "Settings" window: a tree of pages on the left ("General" for now)
// and the selected page on the right. Run modally.
class COptions : public QDialog {
  Q_OBJECT

 public:
  COptions(GeneralSettings& settings, const ApplicationSettings& current, QWidget* parent);

  CApplication* generalPage() const { return m_general; }

 private:
  QTreeWidget* m_tree = nullptr;
  CApplication* m_general = nullptr;
};
