#pragma once

#include <QString>

struct LineRecord;

// The state a line button shows at a glance, in the skin's own looks.
enum class LineLook { Idle, Connected, Ringing, Held, Conference };

// What a line button shows: its tooltip and its pictures (skin bitmap ids,
// white transparent), and the look our skin draws for them. Pictures
// without a pressed variant repeat the up one.
struct LineButtonFace {
  QString tooltip;
  int upPicture = 0;
  int downPicture = 0;
  LineLook look = LineLook::Idle;

  bool operator==(const LineButtonFace&) const = default;
};

// The face after a selection: "Line 1" to "Line 4" and the normal pictures,
// in the look of what the line is doing.
LineButtonFace selectedLineButtonFace(int line, const LineRecord& record);
// The face that shows the line's state: held, offered call, conference.
LineButtonFace lineButtonFace(int line, const LineRecord& record);
