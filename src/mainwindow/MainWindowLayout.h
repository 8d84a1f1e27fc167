#pragma once

#include <QRect>
#include <span>
#include <string_view>
#include <utility>

#include "calls/LineButtonFace.h"

// The main window's controls: ids, captions, tooltips, places and skin images.
namespace mainwindow {

// The window's control ids, each defined here only.
enum ControlId {
  kFirstKey = 1000,  // "1" to "9", "*", "0", "#": 1000 to 1011
  kDial = 1012,
  kHangUp = 1013,
  kStatusLabel = 1015,
  kNumberLabel = 1016,
  kLine1 = 1018,  // "Line 1" to "Line 6": 1018 to 1023
  kUserName = 1026,
  kPassword = 1027,
  kMinimise = 1078,
  kClose = 1079,
  kMicSlider = 1080,
  kSpeakerSlider = 1081,
  kHelp = 1082,
  kHiddenTransfer = 1083,
  kHold = 1084,
  kRecord = 1085,
  kAutoAnswer = 1086,
  kAutoConference = 1087,
  kDoNotDisturb = 1088,
  kContactsTab = 1090,
  kTimerLabel = 1126,
  kRecordFileLabel = 1146,
  kPlay = 1147,
  kIncomingLabel = 1148,
  kRecentCallsTab = 1155,
  kNumberEntry = 1164,
  kBalanceLabel = 1167,
  kBalanceValueLabel = 1168,
  kRemainingTimeLabel = 1169,
  kRemainingTimeValueLabel = 1170,
  kLastCallLabel = 1172,
  kCheckRate = 1191,
  kUserNameCaption = 1199,
  kPasswordCaption = 1200,
  kRateLabel = 1220,
  kRedial = 1227,
  kBack = 1228,
  kClear = 1229,
  kLogin = 1230,
  kRecentCallsPill = 1231,
  kFeedbackPill = 1232,
  kContactsPill = 1233,
  kTransfer = 1234,
  kConference = 1235,
  kHeaderLabel = 1236,
  kGames = 1241,
  kMyAccount = 1242,
  kSubmit = 1264,
  kSettings = 1265,
  kFooterLabel = 1266,
  kBrowser = 1268,
  kSavePassword = 1269,
  kSignInNotice = 1294,
  kSignInTitle = 1296,
  kVoiceTest = 1304,
};

// Commands of menu 133.
enum CommandId {
  kAccountLogin = 32771,
  kFeedback = 32796,
  kSettingsWindow = 32797,
  kFriendListWindow = 32789,
  kCallLogWindow = 32791,
  kAbout = 32777,
  kExit = 32778,
  kSystemAbout = 0x10,  // the About entry of the window's own menu
};

inline constexpr int kLineButtonTotal = 6;
// The keypad's characters in the order of their ids from kFirstKey.
inline constexpr std::string_view kKeypadKeys = "123456789*0#";
constexpr int keyId(char key) { return kFirstKey + static_cast<int>(kKeypadKeys.find(key)); }
inline constexpr int kTrayIconId = 302;

struct ButtonSpec {
  int id;
  const char* caption;
  const char* tooltip;
  QRect place;
  int normalImage;
  int hoverImage;
  int checkedImage;  // 0: not a check button
  bool hidden;
  bool captionShown;
};

struct LabelSpec {
  int id;
  const char* text;
  QRect place;
  int pixelSize;
  bool centred;
};

std::span<const ButtonSpec> buttons();
std::span<const LabelSpec> labels();
// The embedded sign-in form, in the window's coordinates.
QRect signInFormPlace();
QRect numberEntryPlace();
QRect browserPlace();
QRect micSliderPlace();
QRect speakerSliderPlace();
// The skin images of a line button in that look: not selected, hovered and
// selected.
struct LineLookImages {
  int normal;
  int hover;
  int checked;
};
LineLookImages lineLookImages(LineLook look);

}  // namespace mainwindow
