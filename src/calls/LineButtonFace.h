#pragma once

#include <QString>

struct LineRecord;

// What a line button shows: its tooltip and its pictures (skin bitmap ids,
// white transparent). Pictures without a pressed variant repeat the up one.
struct LineButtonFace {
  QString tooltip;
  int upPicture = 0;
  int downPicture = 0;

  bool operator==(const LineButtonFace&) const = default;
};

// The face after a selection: "Line 1" to "Line 4" and the normal pictures.
LineButtonFace selectedLineButtonFace(int line);
// The face that shows the line's state: held, offered call, conference.
LineButtonFace lineButtonFace(int line, const LineRecord& record);
