/*
 * Lookups over the context's line records: the current line, the line carrying a call id (-1 when
 * none carries it), whether any line passes a test, and how many lines are in the conference.
 */
#include "calls/CallContext.h"

#include <algorithm>

LineRecord& CallContext::currentLine() { return lines[nCurrentLine]; }

const LineRecord& CallContext::currentLine() const { return lines[nCurrentLine]; }

int CallContext::lineOfCall(int callId) const {
  for (int line = 0; line < kLineCount; ++line)
    if (lines[line].carries(callId)) return line;
  return -1;
}

bool CallContext::anyLine(bool (*test)(const LineRecord&)) const {
  return std::any_of(lines.begin(), lines.end(), test);
}

int CallContext::conferenceMemberCount() const {
  return static_cast<int>(std::count_if(lines.begin(), lines.end(),
                                        [](const LineRecord& line) { return line.bInConference; }));
}
