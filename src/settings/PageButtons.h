#pragma once

#include <QString>

class QHBoxLayout;
class QPushButton;
class QWidget;

// The Apply, OK and Cancel row at the foot of every settings page (ids
// 1051, 1120, 1034). Enter presses none of them.
struct PageButtons {
  QPushButton* apply;
  QPushButton* ok;
  QPushButton* cancel;
  QHBoxLayout* row;
};

PageButtons makePageButtons(QWidget* page, const QString& okCaption);
// A push button of `page` by its control id; nullptr when it has none.
QPushButton* pageButton(const QWidget* page, int controlId);
