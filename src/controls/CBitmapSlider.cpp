/*
 * Implements a slider widget that paints itself from a channel bitmap and a thumb bitmap. Each
 * geometry question goes through a SliderGeometry built fresh from the range, the widget's length
 * along the current axis, the margins and the thumb's length; it converts between values and pixel
 * centres and clamps both. Mouse presses and moves go through dragTo, which updates m_position and
 * emits positionMoving. Release and navigation keys emit positionChanged. Painting draws the
 * channel, the active channel up to the thumb, the thumb (its active bitmap while dragging or
 * focused) and a focus frame.
 */
#include "controls/CBitmapSlider.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <cstdlib>

#include "controls/KeyColour.h"

namespace {

QPixmap prepared(const QPixmap& bitmap, bool transparent, std::optional<QColor> key,
                 QPoint keyPixel) {
  // Without `transparent` the bitmap is used as given, even when a key colour is passed.
  return transparent ? withKeyColourTransparent(bitmap, key, keyPixel) : bitmap;
}

}  // namespace

CBitmapSlider::CBitmapSlider(int controlId, QWidget* parent) : QWidget(parent) {
  // Kept as a property so that controlId() can read it back for each signal.
  setProperty("controlId", controlId);
  // Strong focus takes focus from both Tab and clicks, which keyPressEvent needs.
  setFocusPolicy(Qt::StrongFocus);
}

void CBitmapSlider::setRange(int minimum, int maximum, bool redraw) {
  m_minimum = minimum;
  m_maximum = maximum;
  // The current position is passed through clampValue against the new range; no signal is emitted
  // for the change.
  m_position = geometryAlongAxis().clampValue(m_position);
  if (redraw) update();
}

void CBitmapSlider::setRangeMin(int minimum, bool redraw) { setRange(minimum, m_maximum, redraw); }

void CBitmapSlider::setRangeMax(int maximum, bool redraw) { setRange(m_minimum, maximum, redraw); }

void CBitmapSlider::setPos(int position) {
  // Emits nothing; moveByKey emits after calling this.
  m_position = geometryAlongAxis().clampValue(position);
  update();
}

void CBitmapSlider::setVertical(bool vertical) {
  m_vertical = vertical;
  update();
}

void CBitmapSlider::setMargin(int left, int top, int right, int bottom) {
  m_margins = QMargins(left, top, right, bottom);
  update();
}

void CBitmapSlider::setBitmapChannel(const QPixmap& normal, const QPixmap& active, bool transparent,
                                     std::optional<QColor> key, QPoint keyPixel) {
  m_channel = prepared(normal, transparent, key, keyPixel);
  m_channelActive = prepared(active, transparent, key, keyPixel);
  // The device-independent size keeps a high-DPI pixmap at its logical size.
  if (!m_channel.isNull()) resize(m_channel.deviceIndependentSize().toSize());
  update();
}

void CBitmapSlider::setBitmapThumb(const QPixmap& normal, const QPixmap& active, bool transparent,
                                   std::optional<QColor> key, QPoint keyPixel) {
  m_thumb = prepared(normal, transparent, key, keyPixel);
  m_thumbActive = prepared(active, transparent, key, keyPixel);
  update();
}

void CBitmapSlider::drawFocusRect(bool draw, bool redraw) {
  m_drawFocusRect = draw;
  if (redraw) update();
}

// It is rebuilt on each call, so resizes, margin changes and a switch of axis take effect without
// extra bookkeeping.
SliderGeometry CBitmapSlider::geometryAlongAxis() const {
  const QSize thumb = m_thumb.deviceIndependentSize().toSize();
  if (m_vertical)
    return {m_minimum, m_maximum, height(), m_margins.top(), m_margins.bottom(), thumb.height()};
  return {m_minimum, m_maximum, width(), m_margins.left(), m_margins.right(), thumb.width()};
}

// Fractional positions are truncated to whole pixels.
int CBitmapSlider::along(QPointF point) const { return int(m_vertical ? point.y() : point.x()); }

int CBitmapSlider::controlId() const { return property("controlId").toInt(); }

// A press within half a thumb of its centre keeps that distance while
// dragging, so the thumb does not jump under the cursor.
void CBitmapSlider::mousePressEvent(QMouseEvent* event) {
  if (!isEnabled() || event->button() != Qt::LeftButton) return;
  setFocus(Qt::MouseFocusReason);
  m_dragging = true;
  const SliderGeometry axis = geometryAlongAxis();
  const int offset = along(event->position()) - axis.pixelFromValue(m_position);
  // Example: with a 10-pixel thumb centred at pixel 50, a press at 53 keeps an offset of 3; a
  // press at 80 gives 30, more than 5, so the offset is 0 and the thumb centres under the cursor.
  m_grabOffset = std::abs(offset) <= axis.thumbLength / 2 ? offset : 0;
  dragTo(along(event->position()));
}

void CBitmapSlider::mouseMoveEvent(QMouseEvent* event) {
  if (m_dragging) dragTo(along(event->position()));
}

void CBitmapSlider::mouseReleaseEvent(QMouseEvent* event) {
  // A release emits positionChanged even when the drag left the position unchanged.
  if (!m_dragging || event->button() != Qt::LeftButton) return;
  m_dragging = false;
  update();
  emit positionChanged(controlId(), m_position);
}

void CBitmapSlider::dragTo(int cursor) {
  const SliderGeometry axis = geometryAlongAxis();
  const int pixel = axis.clampPixel(cursor - m_grabOffset);
  // Moves that stay on the same pixel skip the repaint and the positionMoving signal.
  if (pixel == axis.pixelFromValue(m_position)) return;
  m_position = axis.valueFromPixel(pixel);
  update();
  emit positionMoving(controlId(), m_position);
}

void CBitmapSlider::keyPressEvent(QKeyEvent* event) {
  if (!isEnabled()) return QWidget::keyPressEvent(event);
  switch (event->key()) {
    case Qt::Key_PageUp:
      // Example: with the default page size of 20, PageUp from 30 asks for 10; setPos clamps the
      // request.
      return moveByKey(m_position - m_pageSize);
    case Qt::Key_PageDown:
      return moveByKey(m_position + m_pageSize);
    case Qt::Key_End:
      return moveByKey(m_maximum);
    case Qt::Key_Home:
      return moveByKey(m_minimum);
    case Qt::Key_Right:
    case Qt::Key_Down:
      return moveByKey(m_position + 1);
    case Qt::Key_Left:
    case Qt::Key_Up:
      return moveByKey(m_position - 1);
    default:
      // Other keys go to QWidget, so they can reach the parent.
      QWidget::keyPressEvent(event);
  }
}

void CBitmapSlider::moveByKey(int position) {
  setPos(position);
  // This emits even when clamping leaves the position unchanged, for example Home at the minimum.
  emit positionChanged(controlId(), m_position);
}

void CBitmapSlider::focusInEvent(QFocusEvent* event) {
  // The thumb bitmap and the focus frame depend on hasFocus, so both focus changes repaint.
  update();
  QWidget::focusInEvent(event);
}

void CBitmapSlider::focusOutEvent(QFocusEvent* event) {
  update();
  QWidget::focusOutEvent(event);
}

QSize CBitmapSlider::sizeHint() const {
  return m_channel.isNull() ? QSize(100, 20) : m_channel.deviceIndependentSize().toSize();
}

QRect CBitmapSlider::thumbRect() const {
  const QSize thumb = m_thumb.deviceIndependentSize().toSize();
  const int centre = geometryAlongAxis().pixelFromValue(m_position);
  // The thumb is centred across the axis and centred on the value's pixel along it.
  if (m_vertical)
    return QRect(QPoint((width() - thumb.width()) / 2, centre - thumb.height() / 2), thumb);
  return QRect(QPoint(centre - thumb.width() / 2, (height() - thumb.height()) / 2), thumb);
}

// The active channel shows the part up to the thumb: the value's extent.
void CBitmapSlider::drawChannel(QPainter& painter) const {
  painter.drawPixmap(0, 0, m_channel);
  if (m_channelActive.isNull()) return;
  const int centre = geometryAlongAxis().pixelFromValue(m_position);
  const QRect filled = m_vertical ? QRect(0, 0, width(), centre) : QRect(0, 0, centre, height());
  // The same rectangle is used as source and target, so the active bitmap's pixels line up with
  // the normal channel's. Example: horizontal with the centre at 40, columns 0 to 39 come from the
  // active bitmap.
  painter.drawPixmap(filled, m_channelActive, filled);
}

void CBitmapSlider::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (!isEnabled()) painter.setOpacity(0.5);
  drawChannel(painter);
  const QPixmap& thumb =
      (m_dragging || hasFocus()) && !m_thumbActive.isNull() ? m_thumbActive : m_thumb;
  painter.drawPixmap(thumbRect().topLeft(), thumb);
  if (hasFocus() && m_drawFocusRect) {
    painter.setPen(QPen(palette().color(QPalette::Highlight), 1, Qt::DotLine));
    // The one-pixel shrink keeps the 1-pixel pen inside the widget.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
  }
}
