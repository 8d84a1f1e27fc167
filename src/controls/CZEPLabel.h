#pragma once

#include <QLabel>

// A static text drawn straight over the skin: no background of its own, so
// the skin shows through and a shorter new text leaves no trace of the old.
class CZEPLabel : public QLabel {
  Q_OBJECT

 public:
  explicit CZEPLabel(int controlId, QWidget* parent = nullptr);
  void setTextColour(const QColor& colour);
};
