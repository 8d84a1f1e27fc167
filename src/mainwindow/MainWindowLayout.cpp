/*
 * Describes the dialer's fixed layout. Constexpr tables give each button its control id, two
 * texts, a rectangle, skin images and two flags, and give each label its id, text, rectangle, a
 * number and a flag. Small helpers compute the grid rectangles. buttons() and labels() expose the
 * tables as spans, other functions return fixed places for the sign-in form, number entry, browser
 * panel and sliders, and lineLookImages picks a line button's three images from its look.
 */
#include "mainwindow/MainWindowLayout.h"

#include "controls/SkinImages.h"

namespace mainwindow {

namespace {

namespace img = skinimage;

constexpr int kKeyWidth = 92;
constexpr int kKeyHeight = 42;

// Columns step by 102 pixels (a 92-pixel key plus a 10-pixel gap) and rows by 48 (42 plus 6). For
// example, key(2, 3), the "#" key, sits at x 216 and y 456 and ends at 308 and 498, just above the
// dial row at 504.
constexpr QRect key(int column, int row) {
  return QRect(12 + column * 102, 312 + row * 48, kKeyWidth, kKeyHeight);
}

// Steps of 76 pixels for 68-pixel buttons: line(3) starts at 240 and ends at 308, the same right
// edge as the keypad.
constexpr QRect line(int index) { return QRect(12 + index * 76, 244, 68, 26); }
// Steps of 50 pixels for 46-pixel buttons: feature(5) starts at 262 and ends at 308.
constexpr QRect feature(int index) { return QRect(12 + index * 50, 276, 46, 28); }
// Steps of 75 by 26 pixels for 70 by 22 pills: pill(3, 1) starts at x 237 and y 606 and ends at
// 307 and 628, above the footer at 636.
constexpr QRect pill(int column, int row) {
  return QRect(12 + column * 75, 580 + row * 26, 70, 22);
}

constexpr ButtonSpec kButtons[] = {
    {kFirstKey, "1", "1", key(0, 0), img::kKey1, img::kKey1Hover, 0, false, false},
    {kFirstKey + 1, "2", "2", key(1, 0), img::kKey2, img::kKey2Hover, 0, false, false},
    {kFirstKey + 2, "3", "3", key(2, 0), img::kKey3, img::kKey3Hover, 0, false, false},
    {kFirstKey + 3, "4", "4", key(0, 1), img::kKey4, img::kKey4Hover, 0, false, false},
    {kFirstKey + 4, "5", "5", key(1, 1), img::kKey5, img::kKey5Hover, 0, false, false},
    {kFirstKey + 5, "6", "6", key(2, 1), img::kKey6, img::kKey6Hover, 0, false, false},
    {kFirstKey + 6, "7", "7", key(0, 2), img::kKey7, img::kKey7Hover, 0, false, false},
    {kFirstKey + 7, "8", "8", key(1, 2), img::kKey8, img::kKey8Hover, 0, false, false},
    {kFirstKey + 8, "9", "9", key(2, 2), img::kKey9, img::kKey9Hover, 0, false, false},
    {kFirstKey + 9, "*", "*", key(0, 3), img::kKeyStar, img::kKeyStarHover, 0, false, false},
    {kFirstKey + 10, "0", "0", key(1, 3), img::kKey0, img::kKey0Hover, 0, false, false},
    {kFirstKey + 11, "#", "#", key(2, 3), img::kKeyPound, img::kKeyPoundHover, 0, false, false},
    {kDial, "cmdcall", "Dial", QRect(12, 504, 120, 40), img::kDial, img::kDialHover, 0, false,
     false},
    {kHangUp, "cmdend", "Hang Up", QRect(188, 504, 120, 40), img::kHangUp, img::kHangUpHover, 0,
     false, false},
    {kRedial, "", "Dial last number", QRect(138, 504, 44, 40), img::kRedial, img::kRedialHover, 0,
     false, false},
    {kLine1, "Line 1", "Line 1", line(0), img::kLine, img::kLineHover, img::kLineChecked, false,
     true},
    {kLine1 + 1, "Line 2", "Line 2", line(1), img::kLine, img::kLineHover, img::kLineChecked, false,
     true},
    {kLine1 + 2, "Line 3", "Line 3", line(2), img::kLine, img::kLineHover, img::kLineChecked, false,
     true},
    {kLine1 + 3, "Line 4", "Line 4", line(3), img::kLine, img::kLineHover, img::kLineChecked, false,
     true},
    {kLine1 + 4, "Line 5", "Line 5", line(2), img::kLine, img::kLineHover, img::kLineChecked, true,
     true},
    {kLine1 + 5, "Line 6", "Line 6", line(3), img::kLine, img::kLineHover, img::kLineChecked, true,
     true},
    {kHold, "Place call on hold", "Place call on hold", feature(0), img::kHold, img::kHoldHover,
     img::kHoldChecked, false, false},
    {kRecord, "Record", "Record", feature(1), img::kRecord, img::kRecordHover, img::kRecordChecked,
     false, false},
    {kAutoAnswer, "Auto answer", "Auto answer", feature(2), img::kAutoAnswer, img::kAutoAnswerHover,
     img::kAutoAnswerChecked, false, false},
    {kDoNotDisturb, "Do not disturb", "Do not disturb", feature(3), img::kDoNotDisturb,
     img::kDoNotDisturbHover, img::kDoNotDisturbChecked, false, false},
    {kTransfer, "Transfer", "Transfer", feature(4), img::kTransfer, img::kTransferHover,
     img::kTransferChecked, false, false},
    {kConference, "Conference", "Conference", feature(5), img::kConference, img::kConferenceHover,
     img::kConferenceChecked, false, false},
    {kAutoConference, "Auto conference", "Auto conference", feature(5), img::kConference,
     img::kConferenceHover, img::kConferenceChecked, true, false},
    {kHiddenTransfer, "Transfer", "Transfer", feature(4), img::kTransfer, img::kTransferHover, 0,
     true, false},
    {kHelp, "Help", "Help", QRect(230, 7, 22, 22), img::kHelp, img::kHelpHover, 0, false, false},
    {kMinimise, "Minimize", "Minimize", QRect(256, 7, 22, 22), img::kMinimise, img::kMinimiseHover,
     0, false, false},
    {kClose, "Close", "Close", QRect(282, 7, 22, 22), img::kClose, img::kCloseHover, 0, false,
     false},
    {kRecentCallsTab, "<<", "Recent Calls", QRect(12, 206, 22, 32), img::kTabLeft,
     img::kTabLeftHover, 0, false, false},
    {kContactsTab, ">>", "Contacts", QRect(286, 206, 22, 32), img::kTabRight, img::kTabRightHover,
     0, false, false},
    {kClear, "Clear", "Clear", QRect(234, 137, 32, 26), img::kClear, img::kClearHover, 0, false,
     false},
    {kBack, "Back", "Back", QRect(268, 137, 32, 26), img::kBack, img::kBackHover, 0, false, false},
    {kPlay, "Play", "Play", QRect(276, 174, 26, 20), img::kPlay, img::kPlayHover, 0, false, false},
    {kLogin, "Login", "Login", pill(0, 0), img::kPill, img::kPillHover, 0, false, true},
    {kRecentCallsPill, "Recent Calls", "Recent Calls", pill(1, 0), img::kPill, img::kPillHover, 0,
     false, true},
    {kContactsPill, "Contacts", "Contacts", pill(2, 0), img::kPill, img::kPillHover, 0, false,
     true},
    {kGames, "Games", "Games", pill(3, 0), img::kPill, img::kPillHover, 0, true, true},
    {kFeedbackPill, "FeedBack", "FeedBack", pill(0, 1), img::kPill, img::kPillHover, 0, false,
     true},
    {kMyAccount, "My Account", "My Account", pill(1, 1), img::kPill, img::kPillHover, 0, false,
     true},
    {kSettings, "Settings", "Settings", pill(2, 1), img::kPill, img::kPillHover, 0, false, true},
    {kCheckRate, "CheckRate", "CheckRate", pill(3, 1), img::kPill, img::kPillHover, 0, false, true},
    // The voice test panel's button takes the place of "Games", which does
    // nothing.
    {kVoiceTest, "Voice Test", "Voice Test", pill(3, 0), img::kPill, img::kPillHover, 0, false,
     true},
};

// The number label's rectangle is the same as numberEntryPlace(), so the entry sits over it, and
// Clear starts at x 234, just past its right edge at 230. The header and footer span the full
// 296-pixel width and are the only labels with the last field set to true.
constexpr LabelSpec kLabels[] = {
    {kStatusLabel, "", QRect(22, 114, 276, 18), 12, false},
    {kNumberLabel, "Phone Number", QRect(22, 136, 208, 28), 14, false},
    {kTimerLabel, "00:00:00", QRect(22, 174, 80, 18), 12, false},
    {kIncomingLabel, "Incoming", QRect(104, 174, 70, 18), 11, false},
    {kRecordFileLabel, "Record.wav", QRect(176, 174, 96, 18), 11, false},
    {kHeaderLabel, "", QRect(12, 89, 296, 18), 12, true},
    {kBalanceLabel, "", QRect(40, 208, 110, 14), 11, false},
    {kBalanceValueLabel, "", QRect(150, 208, 60, 14), 11, false},
    {kRateLabel, "", QRect(210, 208, 72, 14), 11, false},
    {kLastCallLabel, "", QRect(40, 222, 110, 14), 11, false},
    {kRemainingTimeLabel, "", QRect(150, 222, 60, 14), 11, false},
    {kRemainingTimeValueLabel, "0", QRect(210, 222, 72, 14), 11, false},
    {kFooterLabel, "", QRect(12, 636, 296, 16), 11, true},
};

}  // namespace

// Both spans view static constexpr arrays, so they stay valid for the whole run of the program.
std::span<const ButtonSpec> buttons() { return kButtons; }
std::span<const LabelSpec> labels() { return kLabels; }
// Exactly the keypad grid: key(0, 0) starts at 12, 312 and key(2, 3) ends at 308, 498, giving 296
// by 186.
QRect signInFormPlace() { return QRect(12, 312, 296, 186); }
QRect numberEntryPlace() { return QRect(22, 136, 208, 28); }
// Fills the space between the title buttons, which end at y 29, and the header label at 89.
QRect browserPlace() { return QRect(12, 42, 296, 44); }
// The mic slider spans x 36 to 146 at y 547, just under Dial and Redial, which end at 544.
QRect micSliderPlace() { return QRect(36, 547, 110, 18); }
// The speaker slider spans x 186 to 296, under Hang Up.
QRect speakerSliderPlace() { return QRect(186, 547, 110, 18); }

// Each look returns its normal, hover and checked images, in the same order as a button entry's
// images.
LineLookImages lineLookImages(LineLook look) {
  switch (look) {
    case LineLook::Connected:
      return {img::kLineConnected, img::kLineConnectedHover, img::kLineConnectedChecked};
    case LineLook::Ringing:
      return {img::kLineRinging, img::kLineRingingHover, img::kLineRingingChecked};
    case LineLook::Held:
      return {img::kLineHeld, img::kLineHeldHover, img::kLineHeldChecked};
    case LineLook::Conference:
      return {img::kLineConference, img::kLineConferenceHover, img::kLineConferenceChecked};
    // Idle, and any value outside the listed cases, falls through to the plain line images that
    // kButtons gives the line buttons.
    case LineLook::Idle:
      break;
  }
  return {img::kLine, img::kLineHover, img::kLineChecked};
}

}  // namespace mainwindow
