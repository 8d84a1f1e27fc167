/*
 * Checks the pure mapping from a line index and its LineRecord flags to a button face: a tooltip,
 * two numbers and a look. Per the cases, an incoming call outranks hold. Hold outranks conference
 * for the look, while the tooltip still names the held conference. selectedLineButtonFace instead
 * shows "Line N" with a space and takes its look from the call.
 */
#include <gtest/gtest.h>

#include <utility>

#include "calls/LineButtonFace.h"
#include "calls/LineRecord.h"

namespace {

// up and down are compared exactly as given. connected defaults to true, so only the idle and
// ringing cases set it false.
struct FaceCase {
  const char* name;
  int line;
  bool onHold;
  bool incoming;
  bool inConference;
  const char* tooltip;
  int up;
  int down;
  LineLook look;
  bool connected = true;
};

class LineButtonFaces : public ::testing::TestWithParam<FaceCase> {};

TEST_P(LineButtonFaces, FollowTheLinesState) {
  const FaceCase& c = GetParam();
  LineRecord record;
  record.bOnHold = c.onHold;
  record.bIncoming = c.incoming;
  record.bInConference = c.inConference;
  record.bConnected = c.connected;
  EXPECT_EQ(lineButtonFace(c.line, record),
            (LineButtonFace{QString::fromUtf8(c.tooltip), c.up, c.down, c.look}));
}

// In the table, idle and connected faces carry different up and down values, while held, ringing
// and conference faces use one value for both.
INSTANTIATE_TEST_SUITE_P(
    States, LineButtonFaces,
    ::testing::Values(
        FaceCase{"Idle1", 0, false, false, false, "Line1", 157, 193, LineLook::Idle, false},
        FaceCase{"Connected4", 3, false, false, false, "Line4", 160, 190, LineLook::Connected},
        FaceCase{"Held2", 1, true, false, false, "ON HOLD", 268, 268, LineLook::Held},
        FaceCase{"Held3", 2, true, false, false, "ON HOLD", 286, 286, LineLook::Held},
        FaceCase{"Incoming1", 0, false, true, false, "INCOMING CALL", 257, 257, LineLook::Ringing,
                 false},
        FaceCase{"IncomingBeatsHold4", 3, true, true, false, "INCOMING CALL", 287, 287,
                 LineLook::Ringing},
        FaceCase{"Conference2", 1, false, false, true, "On Conference", 158, 158,
                 LineLook::Conference},
        FaceCase{"HeldConferenceKeepsHoldPicture1", 0, true, false, true, "Conferece on hold", 269,
                 269, LineLook::Held}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LineButtonFace, SelectedLineShowsItsNameWithASpaceInTheLookOfItsCall) {
  LineRecord record;
  EXPECT_EQ(selectedLineButtonFace(2, record),
            (LineButtonFace{QStringLiteral("Line 3"), 159, 195, LineLook::Idle}));
  // Each entry sets flags on a fresh record and names the look the selected line must then have.
  const std::pair<void (*)(LineRecord&), LineLook> cases[] = {
      {[](LineRecord& r) { r.bConnected = true; }, LineLook::Connected},
      {[](LineRecord& r) { r.bConnected = r.bOnHold = true; }, LineLook::Held},
      {[](LineRecord& r) { r.bIncoming = true; }, LineLook::Ringing},
      {[](LineRecord& r) { r.bConnected = r.bInConference = true; }, LineLook::Conference},
      {[](LineRecord& r) { r.bConnected = r.bInConference = r.bOnHold = true; }, LineLook::Held}};
  for (const auto& [setUp, look] : cases) {
    LineRecord state;
    setUp(state);
    EXPECT_EQ(selectedLineButtonFace(2, state).look, look) << int(look);
  }
}

}  // namespace
