#pragma once

#include <QString>

struct ServerCallEntry {
  QString startTime;
  QString endTime;
  QString duration;
  QString amount;
  QString number;
};

// What "Show" changes in the server call log window.
class ServerCallLogView {
 public:
  virtual ~ServerCallLogView() = default;
  // Empties the list (control 1182).
  virtual void clearRows() = 0;
  // Appends a row: "StartTime", "EndTime", "Duration(sec)", "Cost", "Number".
  virtual void addRow(const ServerCallEntry& entry) = 0;
  // Text of the status line (control 1225).
  virtual void setStatusText(const QString& text) = 0;
};
