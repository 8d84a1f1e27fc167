// Draws the skin: every image of controls/SkinImages.h, as PNG files named by
// resource id. Run at build time: kestrovia_skingen <icon folder> <out folder>.
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>
#include <cstdio>
#include <functional>
#include <map>

#include "controls/SkinImages.h"

namespace {

using namespace skinimage;

// The palette: a light body, a blue title bar and display, green to call,
// red to hang up.
const QColor kInk("#1f2d3d");
const QColor kMutedInk("#6b7c8f");
const QColor kAccent("#2a7fc9");
const QColor kAccentDark("#1b5e9e");
const QColor kHoverTint("#e3f1fc");
const QColor kBorder("#c5d3e0");
const QColor kHoverBorder("#7fb5e3");
const QColor kKeyColour("#ff00ff");  // outside the window's rounded shape

// Set once by main from the first argument before drawAll runs; svgIcon reads every icon from this
// folder.
QString g_iconFolder;

// The three ways a control is drawn: at rest, under the pointer, and switched on.
enum class Look { Normal, Hover, Checked };

// Every control starts from a fully transparent ARGB image, so whatever lies behind shows through
// around rounded corners and shadows.
QImage blank(int width, int height) {
  QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  return image;
}

// Runs from the area's top edge (top colour) straight down to its bottom edge (bottom colour).
QLinearGradient vertical(const QRectF& area, const QColor& top, const QColor& bottom) {
  QLinearGradient gradient(area.topLeft(), area.bottomLeft());
  gradient.setColorAt(0, top);
  gradient.setColorAt(1, bottom);
  return gradient;
}

// Fills a rounded rectangle with a vertical gradient and a 1-px border. The rectangle is pulled in
// half a pixel on each side so the pen lands on whole pixels rather than straddling two: a 92-wide
// area is stroked from x 0.5 to 91.5.
void roundedPanel(QPainter& painter, const QRectF& area, qreal radius, const QColor& top,
                  const QColor& bottom, const QColor& border) {
  painter.setPen(QPen(border, 1));
  painter.setBrush(vertical(area, top, bottom));
  painter.drawRoundedRect(area.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
}

// Sizes are in pixels, not points, so text matches the fixed-pixel images; weight defaults to
// bold.
QFont font(int pixelSize, QFont::Weight weight = QFont::Bold) {
  QFont chosen(QStringLiteral("DejaVu Sans"));
  chosen.setPixelSize(pixelSize);
  chosen.setWeight(weight);
  return chosen;
}

// Loads name.svg from the icon folder and swaps every currentColor in its text for the colour's
// #rrggbb name, so one icon serves every tint. A missing icon ends the run with status 1 during
// drawAll, before any file is written.
void svgIcon(QPainter& painter, const QString& name, const QRectF& area, const QColor& colour) {
  QFile file(g_iconFolder + QLatin1Char('/') + name + QStringLiteral(".svg"));
  if (!file.open(QIODevice::ReadOnly)) {
    std::fprintf(stderr, "skingen: cannot read icon %s\n", qPrintable(name));
    std::exit(1);
  }
  QByteArray source = file.readAll();
  source.replace("currentColor", colour.name().toLatin1());
  QSvgRenderer renderer(source);
  renderer.render(&painter, area);
}

// Default alignment centres the words in the area both ways; windowBody passes left alignment for
// the title.
void text(QPainter& painter, const QRectF& area, const QString& words, const QFont& chosen,
          const QColor& colour, int alignment = Qt::AlignCenter) {
  painter.setFont(chosen);
  painter.setPen(colour);
  painter.drawText(area, alignment, words);
}

// A white key cap, lifted by a soft shadow; hover tints it blue.
QImage keyCap(int width, int height, Look look) {
  QImage image = blank(width, height);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  // A translucent dark shadow, shifted 1 px right and 2 px down, is drawn first so the face
  // painted over it leaves only a 2-px lip showing below.
  painter.setBrush(QColor(20, 50, 90, 28));
  painter.drawRoundedRect(QRectF(1, 2, width - 2, height - 2), 9, 9);
  // The face is 2 px shorter than the image, so a 92×42 dial key has a 92×40 face.
  const QRectF face(0, 0, width, height - 2);
  if (look == Look::Hover)
    roundedPanel(painter, face, 9, QColor("#f4faff"), kHoverTint, kHoverBorder);
  else if (look == Look::Checked)
    roundedPanel(painter, face, 9, QColor("#3d9be9"), kAccentDark, kAccentDark);
  else
    roundedPanel(painter, face, 9, Qt::white, QColor("#eef3f8"), kBorder);
  return image;
}

QImage dialKey(const QString& digit, const QString& letters, Look look) {
  QImage image = keyCap(92, 42, look);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  // Only hover changes the digit colour; the letters stay muted in every look.
  const QColor ink = look == Look::Hover ? kAccentDark : kInk;
  // Keys without letters (1, * and #) centre the digit in the 40-px face; the others raise the
  // digit into the top 26 px and set the letters in a 14-px band from y 24.
  if (letters.isEmpty()) {
    text(painter, QRectF(0, 0, 92, 40), digit, font(20), ink);
  } else {
    text(painter, QRectF(0, 1, 92, 26), digit, font(20), ink);
    text(painter, QRectF(0, 24, 92, 14), letters, font(9, QFont::DemiBold), kMutedInk);
  }
  return image;
}

QImage callButton(int width, const QColor& top, const QColor& bottom, const QString& caption,
                  bool handsetDown) {
  QImage image = blank(width, 40);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(20, 50, 90, 40));
  painter.drawRoundedRect(QRectF(1, 2, width - 2, 38), 12, 12);
  // The border is a slightly darker shade of the bottom colour, so the outline follows whichever
  // gradient the caller gives.
  roundedPanel(painter, QRectF(0, 0, width, 38), 12, top, bottom, bottom.darker(115));
  painter.setPen(QPen(QColor(255, 255, 255, 70), 1));
  painter.drawLine(QPointF(12, 1.5), QPointF(width - 12, 1.5));
  // With no caption the 22-px phone is centred, e.g. (120 − 22) / 2 = 49 for a 120-wide button;
  // with a caption it sits at x 14 and the caption fills from x 36.
  const QRectF iconArea(caption.isEmpty() ? (width - 22) / 2.0 : 14, 8, 22, 22);
  // The save/restore pair confines the rotation to the phone icon, so the caption drawn afterwards
  // stays upright.
  painter.save();
  if (handsetDown) {
    // Rotating 135° about the icon's own centre turns the handset over without moving it out of
    // its area.
    painter.translate(iconArea.center());
    painter.rotate(135);
    painter.translate(-iconArea.center());
  }
  svgIcon(painter, QStringLiteral("phone"), iconArea, Qt::white);
  painter.restore();
  if (!caption.isEmpty())
    text(painter, QRectF(36, 0, width - 44, 38), caption, font(14), Qt::white);
  return image;
}

QImage redialButton(Look look) {
  QImage image = blank(44, 40);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  const QColor top = look == Look::Hover ? QColor("#5aaef0") : QColor("#3d9be9");
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(20, 50, 90, 40));
  painter.drawRoundedRect(QRectF(1, 2, 42, 38), 12, 12);
  roundedPanel(painter, QRectF(0, 0, 44, 38), 12, top, kAccentDark, kAccentDark);
  painter.setPen(QPen(Qt::white, 2.4, Qt::SolidLine, Qt::RoundCap));
  painter.setBrush(Qt::NoBrush);
  const QRectF ring(13, 10, 18, 18);
  // Qt arcs take sixteenths of a degree: a 290° arc starting at 60° leaves a 70° gap at the upper
  // right, where the arrowhead is drawn.
  painter.drawArc(ring, 60 * 16, 290 * 16);
  QPainterPath arrow;
  arrow.moveTo(27.5, 6.5);
  arrow.lineTo(29.5, 13.5);
  arrow.lineTo(22.5, 13);
  painter.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  painter.drawPath(arrow);
  return image;
}

// What a line is doing, told by its lamp and a band of colour along the
// key's foot, selected or not.
enum class LineState { Idle, Connected, Ringing, Held, Conference };

// Idle, and any value outside the listed cases, falls through to the grey lamp.
QColor lampColour(LineState state) {
  switch (state) {
    case LineState::Connected:
      return QColor("#3ec46d");
    case LineState::Ringing:
      return QColor("#ff9f1a");
    case LineState::Held:
      return QColor("#f2c230");
    case LineState::Conference:
      return QColor("#8a63d2");
    case LineState::Idle:
      break;
  }
  return QColor("#b8c6d4");
}

QImage lineButton(Look look, LineState state = LineState::Idle) {
  QImage image = keyCap(68, 26, look);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  // A checked line with no call lights a bright green lamp; every other combination takes the
  // state's own colour.
  const QColor lamp =
      look == Look::Checked && state == LineState::Idle ? QColor("#5df08a") : lampColour(state);
  // Idle lines carry no band; any other state draws a 3-px strip of the lamp colour along the
  // key's foot.
  if (state != LineState::Idle) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(lamp);
    painter.drawRoundedRect(QRectF(6, 19, 56, 3), 1.5, 1.5);
  }
  // The ringing lamp has a radius one pixel larger than the others.
  const qreal radius = state == LineState::Ringing ? 4.5 : 3.5;
  painter.setPen(QPen(lamp.darker(140), 1));
  painter.setBrush(lamp);
  painter.drawEllipse(QPointF(10, 12), radius, radius);
  // Held adds two dark bars over the lamp as a pause sign.
  if (state == LineState::Held) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(lamp.darker(170));
    painter.drawRect(QRectF(8.2, 10, 1.3, 4));
    painter.drawRect(QRectF(10.5, 10, 1.3, 4));
  }
  return image;
}

using Glyph = std::function<void(QPainter&, const QColor&)>;

QImage featureToggle(const Glyph& glyph, Look look) {
  QImage image = keyCap(46, 28, look);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  // Glyph colour follows the face: white on the blue checked cap, dark accent on the hover tint,
  // ink at rest.
  glyph(painter, look == Look::Checked ? Qt::white : (look == Look::Hover ? kAccentDark : kInk));
  return image;
}

// Two upright bars at x 17–21 and 25–29, either side of the 46-wide cap's centre at x 23.
void holdGlyph(QPainter& painter, const QColor& colour) {
  painter.setPen(Qt::NoPen);
  painter.setBrush(colour);
  painter.drawRoundedRect(QRectF(17, 7, 4, 12), 1.5, 1.5);
  painter.drawRoundedRect(QRectF(25, 7, 4, 12), 1.5, 1.5);
}

void recordGlyph(QPainter& painter, const QColor& colour) {
  painter.setPen(QPen(colour, 1.6));
  painter.setBrush(Qt::NoBrush);
  painter.drawEllipse(QPointF(23, 13), 7, 7);
  painter.setPen(Qt::NoPen);
  // The glyph recognises the checked face by its white colour and uses a lighter red there, so the
  // dot still shows on blue.
  painter.setBrush(colour == Qt::white ? QColor("#ff6b5e") : QColor("#e0483e"));
  painter.drawEllipse(QPointF(23, 13), 4, 4);
}

void autoAnswerGlyph(QPainter& painter, const QColor& colour) {
  text(painter, QRectF(0, 0, 46, 26), QStringLiteral("AA"), font(12), colour);
}

// A disc minus an overlapping disc shifted up and to the right leaves a crescent.
void doNotDisturbGlyph(QPainter& painter, const QColor& colour) {
  QPainterPath moon;
  moon.addEllipse(QPointF(23, 13), 7.5, 7.5);
  QPainterPath bite;
  bite.addEllipse(QPointF(27.5, 9.5), 6.5, 6.5);
  painter.setPen(Qt::NoPen);
  painter.setBrush(colour);
  painter.drawPath(moon.subtracted(bite));
}

// Two opposed arrows: one pointing right at y 10, one pointing left at y 17.
void transferGlyph(QPainter& painter, const QColor& colour) {
  painter.setPen(QPen(colour, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  painter.drawLine(QPointF(14, 10), QPointF(30, 10));
  painter.drawPolyline(QPolygonF({QPointF(26, 6), QPointF(30, 10), QPointF(26, 14)}));
  painter.drawLine(QPointF(32, 17), QPointF(16, 17));
  painter.drawPolyline(QPolygonF({QPointF(20, 13), QPointF(16, 17), QPointF(20, 21)}));
}

// Two faded figures at x 15 and 31 are drawn first, then a larger full-colour one at x 23 over
// them. Each body is the upper half of a circle, since the pie spans 0 to 180° in sixteenths.
void conferenceGlyph(QPainter& painter, const QColor& colour) {
  painter.setPen(Qt::NoPen);
  const QColor faded(colour.red(), colour.green(), colour.blue(), 150);
  for (const qreal x : {15.0, 31.0}) {
    painter.setBrush(faded);
    painter.drawEllipse(QPointF(x, 10), 3, 3);
    painter.drawPie(QRectF(x - 5, 14, 10, 10), 0, 180 * 16);
  }
  painter.setBrush(colour);
  painter.drawEllipse(QPointF(23, 9), 3.6, 3.6);
  painter.drawPie(QRectF(17, 14, 12, 12), 0, 180 * 16);
}

// Round buttons on the blue title bar.
QImage titleButton(const Glyph& glyph, Look look, const QColor& hoverColour) {
  QImage image = blank(22, 22);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  // At rest the circle is white at alpha 40, a faint disc on the blue bar; on hover it takes the
  // caller's colour.
  painter.setBrush(look == Look::Hover ? hoverColour : QColor(255, 255, 255, 40));
  painter.drawEllipse(QRectF(1, 1, 20, 20));
  // The glyph is white in every look; only the circle shows hover.
  glyph(painter, Qt::white);
  return image;
}

void minimiseGlyph(QPainter& painter, const QColor& colour) {
  painter.setPen(QPen(colour, 2, Qt::SolidLine, Qt::RoundCap));
  painter.drawLine(QPointF(7, 14), QPointF(15, 14));
}

void closeGlyph(QPainter& painter, const QColor& colour) {
  painter.setPen(QPen(colour, 2, Qt::SolidLine, Qt::RoundCap));
  painter.drawLine(QPointF(7.5, 7.5), QPointF(14.5, 14.5));
  painter.drawLine(QPointF(14.5, 7.5), QPointF(7.5, 14.5));
}

void helpGlyph(QPainter& painter, const QColor& colour) {
  text(painter, QRectF(0, 0, 22, 22), QStringLiteral("?"), font(13), colour);
}

// A bare key cap of any size with no glyph, used for plain pills and as the base of playButton.
QImage pill(int width, int height, Look look) { return keyCap(width, height, look); }

QImage sideTab(bool pointsRight, Look look) {
  QImage image = keyCap(22, 32, look);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(look == Look::Hover ? kAccentDark : kAccent, 2, Qt::SolidLine, Qt::RoundCap,
                      Qt::RoundJoin));
  // Two chevrons start at x 7 and 12 and point right. For a left tab each is mirrored in the
  // 22-wide cap to x 15 and 10, with its tip 3.5 px to the left.
  const qreal direction = pointsRight ? 1 : -1;
  for (const qreal start : {7.0, 12.0}) {
    const qreal x = pointsRight ? start : 22 - start;
    painter.drawPolyline(
        QPolygonF({QPointF(x, 10), QPointF(x + 3.5 * direction, 15), QPointF(x, 20)}));
  }
  return image;
}

// No cap is drawn: at rest only the glyph shows, and hover adds a translucent blue rounded
// backdrop behind it.
QImage displayButton(const Glyph& glyph, Look look) {
  QImage image = blank(32, 26);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  if (look == Look::Hover) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(42, 127, 201, 40));
    painter.drawRoundedRect(QRectF(0, 0, 32, 26), 7, 7);
  }
  glyph(painter, look == Look::Hover ? kAccentDark : kAccent);
  return image;
}

// A tag shape pointing left, with a cross inside its square part.
void backGlyph(QPainter& painter, const QColor& colour) {
  QPainterPath shape;
  shape.moveTo(5, 13);
  shape.lineTo(11, 6.5);
  shape.lineTo(26, 6.5);
  shape.lineTo(26, 19.5);
  shape.lineTo(11, 19.5);
  shape.closeSubpath();
  painter.setPen(QPen(colour, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  painter.setBrush(Qt::NoBrush);
  painter.drawPath(shape);
  painter.drawLine(QPointF(14.5, 10), QPointF(20.5, 16));
  painter.drawLine(QPointF(20.5, 10), QPointF(14.5, 16));
}

void clearGlyph(QPainter& painter, const QColor& colour) {
  text(painter, QRectF(0, 0, 32, 26), QStringLiteral("C"), font(15), colour);
}

// A 4-px track centred in an 18-px strip (y 7 to 11), accent blue when active and grey otherwise.
QImage sliderChannel(bool active) {
  QImage image = blank(110, 18);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(active ? kAccent : QColor("#c9d6e2"));
  painter.drawRoundedRect(QRectF(2, 7, 106, 4), 2, 2);
  return image;
}

// A 12-px ring in the accent colour, filled with the hover tint when active and white otherwise.
QImage sliderThumb(bool active) {
  QImage image = blank(16, 16);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(kAccent, 2));
  painter.setBrush(active ? kHoverTint : QColor(Qt::white));
  painter.drawEllipse(QRectF(2, 2, 12, 12));
  return image;
}

QImage playButton(Look look) {
  QImage image = pill(26, 20, look);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(look == Look::Hover ? kAccentDark : kAccent);
  // A right-pointing triangle, 7 px wide, on a 26×20 cap.
  painter.drawPolygon(QPolygonF({QPointF(10, 5), QPointF(17, 9), QPointF(10, 13)}));
  return image;
}

QImage appIcon() {
  QImage image = blank(64, 64);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  // The logo is tinted white on a transparent 64-px square.
  svgIcon(painter, QStringLiteral("logo"), QRectF(0, 0, 64, 64), Qt::white);
  return image;
}

// A window body: the key colour outside a rounded rectangle (the window's
// shape), a blue title bar with the logo and the name, a light body.
void windowBody(QPainter& painter, int width, int height, const QString& title) {
  // The whole rectangle is painted in the key colour first, so the corners outside the rounded
  // shape keep it.
  painter.fillRect(QRect(0, 0, width, height), kKeyColour);
  QPainterPath shape;
  shape.addRoundedRect(QRectF(0, 0, width, height), 16, 16);
  // Antialiasing is off while the clip is set and the fills are made, so the body stops at hard
  // pixel edges instead of blending into the key colour at the corners.
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setClipPath(shape);
  painter.fillRect(QRect(0, 0, width, height),
                   vertical(QRectF(0, 0, width, height), QColor("#f3f7fb"), QColor("#dde7f0")));
  // The 36-px title bar; the logo (y 6 to 30) and the title are both centred in its height.
  painter.fillRect(QRect(0, 0, width, 36),
                   vertical(QRectF(0, 0, width, 36), QColor("#2f8ad6"), kAccentDark));
  painter.setRenderHint(QPainter::Antialiasing);
  svgIcon(painter, QStringLiteral("logo"), QRectF(10, 6, 24, 24), Qt::white);
  text(painter, QRectF(40, 0, 180, 36), title, font(15), Qt::white,
       Qt::AlignLeft | Qt::AlignVCenter);
  painter.setPen(QPen(QColor("#9dbad4"), 1));
  // A 1-px outline traced half a pixel in, so it lands on the outermost pixels of the shape.
  painter.drawRoundedRect(QRectF(0.5, 0.5, width - 1, height - 1), 16, 16);
}

QImage mainBackground() {
  // Opaque RGB32 is enough, because the key colour, not alpha, marks what lies outside the window.
  QImage image(320, 660, QImage::Format_RGB32);
  QPainter painter(&image);
  windowBody(painter, 320, 660, QStringLiteral("Kestrovia"));
  // Fixed panels: a white strip at y 42, a blue gradient panel at y 110 and a light band at y 206,
  // each 296 wide with a 12-px margin on both sides of the 320-px window.
  roundedPanel(painter, QRectF(12, 42, 296, 44), 8, Qt::white, Qt::white, QColor("#d5e0ea"));
  roundedPanel(painter, QRectF(12, 110, 296, 90), 10, QColor("#eaf7fe"), QColor("#cfe8f6"),
               QColor("#9cc7e0"));
  roundedPanel(painter, QRectF(12, 206, 296, 32), 8, QColor("#fafcfe"), QColor("#f1f5f9"),
               QColor("#d5e0ea"));
  // Mic and speaker icons sit at y 547, one in each half of the window.
  svgIcon(painter, QStringLiteral("mic"), QRectF(14, 547, 18, 18), kMutedInk);
  svgIcon(painter, QStringLiteral("speaker"), QRectF(164, 547, 18, 18), kMutedInk);
  painter.setPen(QPen(QColor("#cdd9e4"), 1));
  // The divider sits at y 573.5 so the 1-px pen fills exactly one pixel row.
  painter.drawLine(QPointF(16, 573.5), QPointF(304, 573.5));
  return image;
}

QImage signInBackground() {
  QImage image(320, 420, QImage::Format_RGB32);
  QPainter painter(&image);
  windowBody(painter, 320, 420, QStringLiteral("Kestrovia"));
  // The 64-px logo is centred across the width: 128 + 32 = 160, half of 320.
  svgIcon(painter, QStringLiteral("logo"), QRectF(128, 54, 64, 64), Qt::white);
  text(painter, QRectF(0, 124, 320, 24), QStringLiteral("Sign in to your account"), font(14), kInk);
  roundedPanel(painter, QRectF(20, 160, 280, 236), 12, Qt::white, QColor("#f5f9fc"),
               QColor("#d5e0ea"));
  return image;
}

// Lighter gradient top on hover; the bottom and border stay dark accent in both looks.
QImage signInButton(Look look) {
  QImage image = blank(160, 36);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  const QColor top = look == Look::Hover ? QColor("#5aaef0") : QColor("#3d9be9");
  roundedPanel(painter, QRectF(0, 0, 160, 36), 11, top, kAccentDark, kAccentDark);
  text(painter, QRectF(0, 0, 160, 36), QStringLiteral("Sign In"), font(14), Qt::white);
  return image;
}

// Image ids of a dial key at rest and on hover, with its digit and the letters set under it.
struct Key {
  int normal;
  int hover;
  const char* digit;
  const char* letters;
};

// An empty letters string selects dialKey's one-line layout with the digit centred.
const Key kKeys[] = {
    {kKey1, kKey1Hover, "1", ""},     {kKey2, kKey2Hover, "2", "ABC"},
    {kKey3, kKey3Hover, "3", "DEF"},  {kKey4, kKey4Hover, "4", "GHI"},
    {kKey5, kKey5Hover, "5", "JKL"},  {kKey6, kKey6Hover, "6", "MNO"},
    {kKey7, kKey7Hover, "7", "PQRS"}, {kKey8, kKey8Hover, "8", "TUV"},
    {kKey9, kKey9Hover, "9", "WXYZ"}, {kKeyStar, kKeyStarHover, "*", ""},
    {kKey0, kKey0Hover, "0", "+"},    {kKeyPound, kKeyPoundHover, "#", ""},
};

// Only the rest id is stored; drawAll writes the hover and checked images to the next two ids.
struct Toggle {
  int normal;
  Glyph glyph;
};

// Draws every image into a map keyed by resource id. Assigning to an id already present replaces
// its image, and the map's ascending order is the order in which main writes the files.
std::map<int, QImage> drawAll() {
  std::map<int, QImage> images;
  images[kAppIcon] = appIcon();
  images[kMainBackground] = mainBackground();
  for (const Key& key : kKeys) {
    images[key.normal] = dialKey(key.digit, key.letters, Look::Normal);
    images[key.hover] = dialKey(key.digit, key.letters, Look::Hover);
  }
  images[kSignInBackground] = signInBackground();
  images[kSignInButton] = signInButton(Look::Normal);
  images[kSignInButtonHover] = signInButton(Look::Hover);
  images[kSignInClose] = titleButton(closeGlyph, Look::Normal, QColor("#e0483e"));
  images[kSignInCloseHover] = titleButton(closeGlyph, Look::Hover, QColor("#e0483e"));
  // Dial and Hang Up share one layout: green or red gradients, a lighter pair on hover, and only
  // Hang Up turns the handset down.
  images[kDial] =
      callButton(120, QColor("#3ec46d"), QColor("#23914a"), QStringLiteral("Dial"), false);
  images[kDialHover] =
      callButton(120, QColor("#55d682"), QColor("#2aa456"), QStringLiteral("Dial"), false);
  images[kHangUp] =
      callButton(120, QColor("#ec5b50"), QColor("#c0362d"), QStringLiteral("Hang Up"), true);
  images[kHangUpHover] =
      callButton(120, QColor("#f47268"), QColor("#d2443a"), QStringLiteral("Hang Up"), true);
  images[kRedial] = redialButton(Look::Normal);
  images[kRedialHover] = redialButton(Look::Hover);
  images[kLine] = lineButton(Look::Normal);
  images[kLineHover] = lineButton(Look::Hover);
  images[kLineChecked] = lineButton(Look::Checked);
  struct LineStateImages {
    int normal;
    int checked;
    LineState state;
  };
  const LineStateImages lineStates[] = {
      {kLineConnected, kLineConnectedChecked, LineState::Connected},
      {kLineRinging, kLineRingingChecked, LineState::Ringing},
      {kLineHeld, kLineHeldChecked, LineState::Held},
      {kLineConference, kLineConferenceChecked, LineState::Conference}};
  // Each state's hover image goes to its rest id plus one, so that id must be kept free for it.
  for (const auto& [normal, checked, state] : lineStates) {
    images[normal] = lineButton(Look::Normal, state);
    images[normal + 1] = lineButton(Look::Hover, state);
    images[checked] = lineButton(Look::Checked, state);
  }
  const Toggle toggles[] = {{kHold, holdGlyph},
                            {kRecord, recordGlyph},
                            {kAutoAnswer, autoAnswerGlyph},
                            {kDoNotDisturb, doNotDisturbGlyph},
                            {kTransfer, transferGlyph},
                            {kConference, conferenceGlyph}};
  // Hover and checked go to rest id + 1 and + 2, so each toggle needs three consecutive ids.
  for (const Toggle& toggle : toggles) {
    images[toggle.normal] = featureToggle(toggle.glyph, Look::Normal);
    images[toggle.normal + 1] = featureToggle(toggle.glyph, Look::Hover);
    images[toggle.normal + 2] = featureToggle(toggle.glyph, Look::Checked);
  }
  // Minimise and help glow a translucent white on hover; both close buttons turn red.
  const QColor lightHover(255, 255, 255, 90);
  images[kMinimise] = titleButton(minimiseGlyph, Look::Normal, lightHover);
  images[kMinimiseHover] = titleButton(minimiseGlyph, Look::Hover, lightHover);
  images[kClose] = titleButton(closeGlyph, Look::Normal, QColor("#e0483e"));
  images[kCloseHover] = titleButton(closeGlyph, Look::Hover, QColor("#e0483e"));
  images[kHelp] = titleButton(helpGlyph, Look::Normal, lightHover);
  images[kHelpHover] = titleButton(helpGlyph, Look::Hover, lightHover);
  images[kPill] = pill(70, 22, Look::Normal);
  images[kPillHover] = pill(70, 22, Look::Hover);
  images[kTabLeft] = sideTab(false, Look::Normal);
  images[kTabLeftHover] = sideTab(false, Look::Hover);
  images[kTabRight] = sideTab(true, Look::Normal);
  images[kTabRightHover] = sideTab(true, Look::Hover);
  images[kBack] = displayButton(backGlyph, Look::Normal);
  images[kBackHover] = displayButton(backGlyph, Look::Hover);
  images[kClear] = displayButton(clearGlyph, Look::Normal);
  images[kClearHover] = displayButton(clearGlyph, Look::Hover);
  images[kSliderChannel] = sliderChannel(false);
  images[kSliderChannelActive] = sliderChannel(true);
  images[kSliderThumb] = sliderThumb(false);
  images[kSliderThumbActive] = sliderThumb(true);
  images[kPlay] = playButton(Look::Normal);
  images[kPlayHover] = playButton(Look::Hover);
  return images;
}

}  // namespace

int main(int argc, char* argv[]) {
  // Created before any drawing, since fonts and SVG rendering need a QGuiApplication to exist.
  QGuiApplication application(argc, argv);
  if (argc != 3) {
    std::fprintf(stderr, "usage: kestrovia_skingen <icon folder> <out folder>\n");
    return 2;
  }
  // Must be set before drawAll runs, because svgIcon builds every icon path from it.
  g_iconFolder = QString::fromLocal8Bit(argv[1]);
  const QDir out(QString::fromLocal8Bit(argv[2]));
  // Creates the out folder and any missing parents; if that fails the run stops with status 1
  // before anything is drawn.
  if (!out.mkpath(QStringLiteral("."))) return 1;
  // Files are written in ascending id order; the first failed write stops the run with status 1
  // and leaves the files already written in place.
  for (const auto& [id, image] : drawAll()) {
    // Each file is named by its decimal id, e.g. id 12 becomes 12.png.
    if (!image.save(out.filePath(QStringLiteral("%1.png").arg(id)))) {
      std::fprintf(stderr, "skingen: cannot write %d.png\n", id);
      return 1;
    }
  }
  return 0;
}
