#pragma once

#include <QString>

#include "platform/Services.h"

// Autostart as an XDG autostart entry named after the program's Run value.
// The entry starts `program` in `workingFolder`, where its engine library and
// sounds are.
class XdgAutostartService : public AutostartService {
 public:
  XdgAutostartService(QString program, QString workingFolder);
  bool isEnabled() const override;
  bool setEnabled(bool enabled) override;

 private:
  QString entryPath() const;
  QString m_program;
  QString m_workingFolder;
};
