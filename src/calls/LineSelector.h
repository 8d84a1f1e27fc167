#pragma once

struct CallContext;
struct LineRecord;
class CallView;
class Dialer;
class EngineLibrary;
class SoundService;

// The line buttons: selecting a line holds the other lines' calls, takes the
// selected line's call off hold and shows its texts. UI thread only.
class LineSelector {
 public:
  LineSelector(CallContext& context, EngineLibrary& engine, SoundService& sound, CallView& view,
               Dialer& dialer);

  // Line buttons 1018 to 1023 as 0 to 5; the hidden fifth and sixth select
  // nothing.
  void OnLineButton(int line);
  // The line button's tooltip and pictures from the line's record.
  void UpdateLineButton(int line);
  void UpdateSelectedLineButton();
  // A conference member taken off hold goes back into the running conference.
  void rejoinConference(const LineRecord& record);

 private:
  void selectOutsideConference(int line);
  void selectInConference(int line);
  void showNumberOf(const LineRecord& record);
  enum class ConferenceMembers { Hold, Keep };
  void holdOtherLines(int selected, ConferenceMembers members);
  void hold(int line);
  void retrieve(LineRecord& record);
  void refreshOtherIncomingLines(int selected);

  CallContext& m_context;
  EngineLibrary& m_engine;
  SoundService& m_sound;
  CallView& m_view;
  Dialer& m_dialer;
};
