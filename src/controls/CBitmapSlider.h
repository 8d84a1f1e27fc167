#pragma once

#include <QColor>
#include <QPixmap>
#include <QWidget>
#include <optional>

#include "controls/SliderGeometry.h"

// A slider drawn from a channel bitmap and a thumb bitmap. While the thumb is
// dragged it reports each new position (positionMoving); on release and after
// each navigation key it reports the position (positionChanged). Both carry
// the control id first, as the windows tell their sliders apart by it.
class CBitmapSlider : public QWidget {
  Q_OBJECT

 public:
  explicit CBitmapSlider(int controlId, QWidget* parent = nullptr);

  void setRange(int minimum, int maximum, bool redraw = true);
  void setRangeMin(int minimum, bool redraw = true);
  void setRangeMax(int maximum, bool redraw = true);
  int rangeMin() const { return m_minimum; }
  int rangeMax() const { return m_maximum; }
  void setPos(int position);
  int getPos() const { return m_position; }
  void setPageSize(int pageSize) { m_pageSize = pageSize; }
  void setVertical(bool vertical);
  void setMargin(int left, int top, int right, int bottom);

  // A null pixmap removes the bitmap. With `transparent`, pixels of the key
  // colour are not drawn; without a key colour, the colour of the pixel at
  // keyPixel is the key. The control takes the channel's size.
  void setBitmapChannel(const QPixmap& normal, const QPixmap& active = QPixmap(),
                        bool transparent = false, std::optional<QColor> key = std::nullopt,
                        QPoint keyPixel = QPoint(0, 0));
  void setBitmapThumb(const QPixmap& normal, const QPixmap& active = QPixmap(),
                      bool transparent = false, std::optional<QColor> key = std::nullopt,
                      QPoint keyPixel = QPoint(0, 0));
  void drawFocusRect(bool draw, bool redraw = true);

 signals:
  void positionMoving(int controlId, int position);
  void positionChanged(int controlId, int position);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  QSize sizeHint() const override;

 private:
  SliderGeometry geometryAlongAxis() const;
  int along(QPointF point) const;
  int controlId() const;
  void dragTo(int pixel);
  void moveByKey(int position);
  QRect thumbRect() const;
  void drawChannel(QPainter& painter) const;

  int m_minimum = 0;
  int m_maximum = 100;
  int m_position = 0;
  int m_pageSize = 20;
  bool m_vertical = false;
  QMargins m_margins;
  QPixmap m_channel;
  QPixmap m_channelActive;
  QPixmap m_thumb;
  QPixmap m_thumbActive;
  bool m_dragging = false;
  int m_grabOffset = 0;
  bool m_drawFocusRect = true;
};
