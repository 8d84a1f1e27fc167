#pragma once

#include <QString>

// What the balance query changes in the main window.
class BalanceView {
 public:
  virtual ~BalanceView() = default;
  // Text of the balance line (control 1167).
  virtual void setBalanceText(const QString& text) = 0;
  // Makes the balance line, the header line (1236) and the footer line
  // (1266) visible.
  virtual void showBalanceHeaderAndFooter() = 0;
  // Text of the status line (control 1015).
  virtual void setStatusText(const QString& text) = 0;
};
