#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QPixmap>
#include <QPointer>
#include <optional>

class QMenu;
class ShellService;
class SoundService;

// A push button drawn from skin bitmaps: normal, hover, pressed (normal
// shifted and shaded), disabled (faded) and, in check-box mode, checked.
// Without bitmaps it draws its caption on its colour slots.
class CButtonST : public QAbstractButton {
  Q_OBJECT

 public:
  enum class ColourSlot {
    BackgroundOut,
    ForegroundOut,
    BackgroundIn,
    ForegroundIn,
    ForegroundChecked
  };

  explicit CButtonST(int controlId, QWidget* parent = nullptr);

  // A key colour marks transparent pixels; without one the bitmap's own
  // alpha counts.
  void setBitmaps(const QPixmap& normal, std::optional<QColor> normalKey = std::nullopt,
                  const QPixmap& hover = QPixmap(), std::optional<QColor> hoverKey = std::nullopt);
  void setBitmaps(int normalResourceId, int hoverResourceId = 0);
  void setCheckedBitmap(int resourceId);
  void setCheckedBitmap(const QPixmap& checked);
  // The button takes the normal bitmap's size.
  void sizeToContent();
  void setColour(ColourSlot slot, const QColor& colour, bool redraw = true);
  void setCaptionShown(bool shown);

  void setCheckBox(bool checkBox);
  // 1 and 2 check the button, anything else unchecks it.
  void setCheck(int state);
  int getCheck() const;

  void setTooltipText(const QString& text);
  void setHoverTracking(bool tracking);
  bool isHovering() const { return m_hovering; }

  // Clicking pops the menu up; the chosen action's data (its command id) is
  // emitted as menuCommand.
  void setMenu(QMenu* menu);
  // Clicking opens the address through the shell.
  void setUrl(const QString& address, ShellService* shell);
  void setSounds(SoundService* sound, const QString& clickWave, const QString& hoverWave);

 signals:
  void menuCommand(int commandId);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  QSize sizeHint() const override;

 private:
  void onClicked();
  void startHover();
  void endHover();
  QPixmap currentBitmap() const;
  bool looksPressed() const;
  void drawBitmap(QPainter& painter, const QPixmap& bitmap) const;
  void drawCaption(QPainter& painter) const;
  QColor colour(ColourSlot slot) const;
  QColor captionColour() const;

  QPixmap m_normal;
  QPixmap m_hover;
  QPixmap m_checked;
  std::optional<QColor> m_colours[5];
  bool m_captionShown = false;
  bool m_checkBox = false;
  bool m_hoverTracking = true;
  bool m_hovering = false;
  QPointer<QMenu> m_menu;
  QString m_url;
  ShellService* m_shell = nullptr;
  SoundService* m_sound = nullptr;
  QString m_clickWave;
  QString m_hoverWave;
};
