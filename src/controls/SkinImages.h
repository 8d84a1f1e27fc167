#pragma once

// Resource ids of the skin images (":/skin/<id>.png"). The skin generator
// draws exactly these; the build reads this list to know what it makes.
namespace skinimage {

inline constexpr int kAppIcon = 302;
inline constexpr int kMainBackground = 317;

// Dial pad keys: normal and hover.
inline constexpr int kKey1 = 279;
inline constexpr int kKey2 = 273;
inline constexpr int kKey3 = 283;
inline constexpr int kKey4 = 276;
inline constexpr int kKey5 = 275;
inline constexpr int kKey6 = 281;
inline constexpr int kKey7 = 280;
inline constexpr int kKey8 = 274;
inline constexpr int kKey9 = 278;
inline constexpr int kKeyStar = 318;
inline constexpr int kKey0 = 284;
inline constexpr int kKeyPound = 277;
inline constexpr int kKey1Hover = 338;
inline constexpr int kKey2Hover = 339;
inline constexpr int kKey3Hover = 340;
inline constexpr int kKey4Hover = 341;
inline constexpr int kKey5Hover = 342;
inline constexpr int kKey6Hover = 343;
inline constexpr int kKey7Hover = 344;
inline constexpr int kKey8Hover = 345;
inline constexpr int kKey9Hover = 346;
inline constexpr int kKeyStarHover = 347;
inline constexpr int kKey0Hover = 336;
inline constexpr int kKeyPoundHover = 348;

// Sign-in window: background, sign-in and close buttons.
inline constexpr int kSignInButton = 324;
inline constexpr int kSignInButtonHover = 337;
inline constexpr int kSignInBackground = 400;
inline constexpr int kSignInClose = 401;
inline constexpr int kSignInCloseHover = 402;

// Call buttons.
inline constexpr int kDial = 410;
inline constexpr int kDialHover = 411;
inline constexpr int kHangUp = 412;
inline constexpr int kHangUpHover = 413;
inline constexpr int kRedial = 414;
inline constexpr int kRedialHover = 415;

// Line buttons (caption drawn by the button): idle and its hover and
// selected look, then each state of a line with its hover and selected look.
inline constexpr int kLine = 420;
inline constexpr int kLineHover = 421;
inline constexpr int kLineChecked = 422;
inline constexpr int kLineConnected = 423;
inline constexpr int kLineConnectedHover = 424;
inline constexpr int kLineRinging = 425;
inline constexpr int kLineRingingHover = 426;
inline constexpr int kLineHeld = 427;
inline constexpr int kLineHeldHover = 428;
inline constexpr int kLineConference = 490;
inline constexpr int kLineConferenceHover = 491;
inline constexpr int kLineConnectedChecked = 492;
inline constexpr int kLineRingingChecked = 493;
inline constexpr int kLineHeldChecked = 494;
inline constexpr int kLineConferenceChecked = 495;

// Call feature toggles: normal, hover, checked.
inline constexpr int kHold = 430;
inline constexpr int kHoldHover = 431;
inline constexpr int kHoldChecked = 432;
inline constexpr int kRecord = 433;
inline constexpr int kRecordHover = 434;
inline constexpr int kRecordChecked = 435;
inline constexpr int kAutoAnswer = 436;
inline constexpr int kAutoAnswerHover = 437;
inline constexpr int kAutoAnswerChecked = 438;
inline constexpr int kDoNotDisturb = 439;
inline constexpr int kDoNotDisturbHover = 440;
inline constexpr int kDoNotDisturbChecked = 441;
inline constexpr int kTransfer = 442;
inline constexpr int kTransferHover = 443;
inline constexpr int kTransferChecked = 444;
inline constexpr int kConference = 445;
inline constexpr int kConferenceHover = 446;
inline constexpr int kConferenceChecked = 447;

// Title bar buttons.
inline constexpr int kMinimise = 450;
inline constexpr int kMinimiseHover = 451;
inline constexpr int kClose = 452;
inline constexpr int kCloseHover = 453;
inline constexpr int kHelp = 454;
inline constexpr int kHelpHover = 455;

// A pill for text buttons (caption drawn by the button).
inline constexpr int kPill = 460;
inline constexpr int kPillHover = 461;

// Side window tabs.
inline constexpr int kTabLeft = 464;
inline constexpr int kTabLeftHover = 465;
inline constexpr int kTabRight = 466;
inline constexpr int kTabRightHover = 467;

// Number editing.
inline constexpr int kBack = 470;
inline constexpr int kBackHover = 471;
inline constexpr int kClear = 472;
inline constexpr int kClearHover = 473;

// Volume sliders.
inline constexpr int kSliderChannel = 480;
inline constexpr int kSliderChannelActive = 481;
inline constexpr int kSliderThumb = 482;
inline constexpr int kSliderThumbActive = 483;

// Small play button of the recording line.
inline constexpr int kPlay = 484;
inline constexpr int kPlayHover = 485;

}  // namespace skinimage
