#include "controls/CZEPLabel.h"

CZEPLabel::CZEPLabel(int controlId, QWidget* parent) : QLabel(parent) {
  setProperty("controlId", controlId);
  // Its texts come from callers, the operator and data files: never markup.
  setTextFormat(Qt::PlainText);
  // Qt repaints the parent under a widget that does not fill its background,
  // which is what erases the old text.
  setAutoFillBackground(false);
  setAttribute(Qt::WA_TranslucentBackground);
  setTextColour(Qt::black);
}

void CZEPLabel::setTextColour(const QColor& colour) {
  QPalette colours = palette();
  colours.setColor(QPalette::WindowText, colour);
  setPalette(colours);
}
