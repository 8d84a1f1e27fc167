#include "calls/LineButtonFace.h"

#include <array>

#include "calls/LineRecord.h"

namespace {

struct LinePictures {
  int normalUp;
  int normalDown;
  int onHold;
  int incoming;
  int conference;
};

constexpr std::array<LinePictures, kLineCount> kPictures{{
    {157, 193, 269, 257, 157},
    {158, 194, 268, 267, 158},
    {159, 195, 286, 285, 159},
    {160, 190, 288, 287, 160},
}};

LineButtonFace normalFace(int line, const QString& tooltip) {
  return {tooltip, kPictures[line].normalUp, kPictures[line].normalDown};
}

LineButtonFace singlePicture(const QString& tooltip, int picture, LineLook look) {
  return {tooltip, picture, picture, look};
}

}  // namespace

// The same order as the faces below: a conference that is not held, then an
// offered call, a held one, a connected one.
LineLook lookOf(const LineRecord& record) {
  if (record.bInConference && !record.bOnHold) return LineLook::Conference;
  if (record.bIncoming) return LineLook::Ringing;
  if (record.bOnHold) return LineLook::Held;
  if (record.bConnected) return LineLook::Connected;
  return LineLook::Idle;
}

LineButtonFace selectedLineButtonFace(int line, const LineRecord& record) {
  LineButtonFace face = normalFace(line, QStringLiteral("Line %1").arg(line + 1));
  face.look = lookOf(record);
  return face;
}

// Later rules override earlier ones; a held conference line keeps the
// on-hold picture and only changes its tooltip.
LineButtonFace lineButtonFace(int line, const LineRecord& record) {
  const LinePictures& pictures = kPictures[line];
  LineButtonFace face = normalFace(line, QStringLiteral("Line%1").arg(line + 1));
  if (record.bConnected) face.look = LineLook::Connected;
  if (record.bOnHold)
    face = singlePicture(QStringLiteral("ON HOLD"), pictures.onHold, LineLook::Held);
  if (record.bIncoming)
    face = singlePicture(QStringLiteral("INCOMING CALL"), pictures.incoming, LineLook::Ringing);
  if (record.bInConference) {
    if (record.bOnHold)
      face.tooltip = QStringLiteral("Conferece on hold");
    else
      face =
          singlePicture(QStringLiteral("On Conference"), pictures.conference, LineLook::Conference);
  }
  return face;
}
