/*
 * Implements a push button that paints itself from skin bitmaps instead of a style. currentBitmap
 * picks the checked, hover or normal bitmap; the pressed look shifts the drawing by one pixel and
 * shades the bitmap. m_hovering is set by startHover and endHover, driven by enter, leave, move
 * and focus-out events; it picks the hover bitmap and caption colour and plays the hover sound. A
 * click plays its sound, then ends in check-box mode, else pops the menu, else opens the address.
 * Without a bitmap, or with the caption shown, the text is drawn using the colour slots.
 */
#include "controls/CButtonST.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

#include "controls/KeyColour.h"
#include "controls/PlainToolTip.h"
#include "controls/Skin.h"
#include "platform/Services.h"

CButtonST::CButtonST(int controlId, QWidget* parent) : QAbstractButton(parent) {
  setProperty("controlId", controlId);
  // Mouse tracking delivers moves with no button held, so mouseMoveEvent can start and end the
  // hover.
  setMouseTracking(true);
  setCursor(Qt::PointingHandCursor);
  connect(this, &QAbstractButton::clicked, this, &CButtonST::onClicked);
}

void CButtonST::setBitmaps(const QPixmap& normal, std::optional<QColor> normalKey,
                           const QPixmap& hover, std::optional<QColor> hoverKey) {
  m_normal = normalKey ? withKeyColourTransparent(normal, normalKey) : normal;
  m_hover = hoverKey ? withKeyColourTransparent(hover, hoverKey) : hover;
  update();
}

void CButtonST::setBitmaps(int normalResourceId, int hoverResourceId) {
  // Resource bitmaps get no key colour, so their own alpha decides transparency; a hover id of 0
  // means no hover bitmap.
  setBitmaps(skin::pixmap(normalResourceId), std::nullopt,
             hoverResourceId ? skin::pixmap(hoverResourceId) : QPixmap());
}

void CButtonST::setCheckedBitmap(int resourceId) { setCheckedBitmap(skin::pixmap(resourceId)); }

void CButtonST::setCheckedBitmap(const QPixmap& checked) {
  m_checked = checked;
  update();
}

void CButtonST::sizeToContent() {
  if (!m_normal.isNull()) resize(m_normal.deviceIndependentSize().toSize());
}

void CButtonST::setColour(ColourSlot slot, const QColor& colour, bool redraw) {
  m_colours[int(slot)] = colour;
  if (redraw) update();
}

void CButtonST::setCaptionShown(bool shown) {
  m_captionShown = shown;
  update();
}

void CButtonST::setCheckBox(bool checkBox) {
  m_checkBox = checkBox;
  setCheckable(checkBox);
}

// Both 1 and 2 check the button, but getCheck reports only 0 or 1, so setCheck(2) reads back as 1.
void CButtonST::setCheck(int state) { setChecked(state == 1 || state == 2); }

int CButtonST::getCheck() const { return isChecked() ? 1 : 0; }

void CButtonST::setTooltipText(const QString& text) { setToolTip(plainToolTip(text)); }

void CButtonST::setHoverTracking(bool tracking) {
  m_hoverTracking = tracking;
  // Turning tracking off clears any current hover at once, not only the next one.
  if (!tracking) endHover();
}

// m_menu is a QPointer, so a menu destroyed elsewhere reads as null and the click falls through to
// the address.
void CButtonST::setMenu(QMenu* menu) { m_menu = menu; }

void CButtonST::setUrl(const QString& address, ShellService* shell) {
  m_url = address;
  m_shell = shell;
}

void CButtonST::setSounds(SoundService* sound, const QString& clickWave, const QString& hoverWave) {
  m_sound = sound;
  m_clickWave = clickWave;
  m_hoverWave = hoverWave;
}

// Check-box mode has already toggled the state (QAbstractButton does it
// before emitting clicked); a menu or an address only serve plain buttons.
void CButtonST::onClicked() {
  setFocus(Qt::MouseFocusReason);
  if (m_sound && !m_clickWave.isEmpty()) m_sound->play(m_clickWave, SoundService::Repeat::Once);
  if (m_checkBox) return;
  if (m_menu) {
    // The menu opens at the button's bottom-left corner and exec blocks until it closes; a
    // dismissed menu returns null and emits nothing.
    if (const QAction* chosen = m_menu->exec(mapToGlobal(QPoint(0, height()))))
      emit menuCommand(chosen->data().toInt());
    return;
  }
  if (m_shell && !m_url.isEmpty()) m_shell->open(m_url);
}

// A press that started elsewhere does not light the button up when dragged
// over it, and an inactive window shows no hover.
void CButtonST::startHover() {
  // The m_hovering guard plays the hover sound once for each entry, not on every move.
  if (!m_hoverTracking || m_hovering) return;
  if (QApplication::mouseButtons() & Qt::LeftButton) return;
  if (!isActiveWindow()) return;
  m_hovering = true;
  update();
  if (m_sound && !m_hoverWave.isEmpty()) m_sound->play(m_hoverWave, SoundService::Repeat::Once);
}

void CButtonST::endHover() {
  if (!m_hovering) return;
  m_hovering = false;
  update();
}

void CButtonST::enterEvent(QEnterEvent* event) {
  startHover();
  QAbstractButton::enterEvent(event);
}

void CButtonST::leaveEvent(QEvent* event) {
  endHover();
  QAbstractButton::leaveEvent(event);
}

void CButtonST::mouseMoveEvent(QMouseEvent* event) {
  // Moves inside the button retry startHover, so a hover refused on entry (for example, with the
  // left button held) starts once its guards pass.
  if (rect().contains(event->position().toPoint()))
    startHover();
  else
    endHover();
  QAbstractButton::mouseMoveEvent(event);
}

void CButtonST::focusOutEvent(QFocusEvent* event) {
  endHover();
  QAbstractButton::focusOutEvent(event);
}

QSize CButtonST::sizeHint() const {
  if (!m_normal.isNull()) return m_normal.deviceIndependentSize().toSize();
  // With no bitmap, the size is the caption plus 16 by 8 pixels of padding.
  return fontMetrics().size(Qt::TextShowMnemonic, text()) + QSize(16, 8);
}

QPixmap CButtonST::currentBitmap() const {
  // The checked bitmap wins over hover; each falls back to the next when it is null.
  if (isChecked() && !m_checked.isNull()) return m_checked;
  if (m_hovering && !m_hover.isNull()) return m_hover;
  return m_normal;
}

// A checked button without a checked bitmap looks held down.
bool CButtonST::looksPressed() const { return isDown() || (isChecked() && m_checked.isNull()); }

void CButtonST::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  if (!isEnabled()) painter.setOpacity(0.45);
  // The shift comes before all drawing, so the bitmap, fill and caption all move by one pixel.
  if (looksPressed()) painter.translate(1, 1);
  const QPixmap bitmap = currentBitmap();
  if (bitmap.isNull()) {
    painter.fillRect(rect(),
                     colour(looksPressed() ? ColourSlot::BackgroundIn : ColourSlot::BackgroundOut));
  } else {
    drawBitmap(painter, bitmap);
  }
  if (m_captionShown || bitmap.isNull()) drawCaption(painter);
}

void CButtonST::drawBitmap(QPainter& painter, const QPixmap& bitmap) const {
  if (!looksPressed()) {
    painter.drawPixmap(0, 0, bitmap);
    return;
  }
  // Shade only the bitmap's own pixels, so transparent corners stay clear.
  QPixmap shaded = bitmap;
  QPainter shading(&shaded);
  // SourceAtop keeps the bitmap's alpha, so the translucent dark tint lands only where pixels are
  // opaque.
  shading.setCompositionMode(QPainter::CompositionMode_SourceAtop);
  shading.fillRect(shaded.rect(), QColor(0, 0, 40, 45));
  shading.end();
  painter.drawPixmap(0, 0, shaded);
}

void CButtonST::drawCaption(QPainter& painter) const {
  painter.setFont(font());
  painter.setPen(captionColour());
  painter.drawText(rect(), Qt::AlignCenter | Qt::TextShowMnemonic, text());
}

QColor CButtonST::captionColour() const {
  // The checked colour is used only when it was set explicitly; otherwise the usual in/out choice
  // applies.
  if (isChecked() && m_colours[int(ColourSlot::ForegroundChecked)])
    return colour(ColourSlot::ForegroundChecked);
  return colour(m_hovering || looksPressed() ? ColourSlot::ForegroundIn
                                             : ColourSlot::ForegroundOut);
}

QColor CButtonST::colour(ColourSlot slot) const {
  if (m_colours[int(slot)]) return *m_colours[int(slot)];
  switch (slot) {
    case ColourSlot::BackgroundOut:
    case ColourSlot::BackgroundIn:
      return Qt::transparent;
    case ColourSlot::ForegroundOut:
    case ColourSlot::ForegroundIn:
    case ColourSlot::ForegroundChecked:
      return palette().color(QPalette::ButtonText);
  }
  // Reached only for a slot value outside the enumeration.
  return Qt::black;
}
