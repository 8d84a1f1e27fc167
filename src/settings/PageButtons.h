#pragma once

#include <QString>

class QHBoxLayout;
class QPushButton;
class QWidget;

// The Apply, OK and Cancel row at the foot of every settings page. Enter
// presses none of them.
struct PageButtons {
  enum ControlId { kApplyId = 1051, kOkId = 1120, kCancelId = 1034 };

  QPushButton* apply;
  QPushButton* ok;
  QPushButton* cancel;
  QHBoxLayout* row;
};

PageButtons makePageButtons(QWidget* page, const QString& okCaption);
// A push button of `page` by its control id; nullptr when it has none.
QPushButton* pageButton(const QWidget* page, int controlId);
