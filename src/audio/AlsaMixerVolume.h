#pragma once

#include <QObject>
#include <initializer_list>
#include <memory>
#include <vector>

#include "audio/IVolume.h"

class QSocketNotifier;
struct _snd_mixer;
struct _snd_mixer_elem;

// A volume control over one simple element of the default ALSA mixer, shown
// as 0 to 65535 whatever the element's own range. Changes made elsewhere
// (another mixer program, media keys) arrive through the mixer's poll
// descriptors on the UI thread. A mixer that fails (its device unplugged)
// is dropped: the control becomes unavailable.
class AlsaMixerVolume : public QObject, public IVolume {
  Q_OBJECT

 public:
  static constexpr long kScale = 65535;

  ~AlsaMixerVolume() override;

  bool Available() const override { return m_element != nullptr; }
  long Step() const override;
  long Minimum() const override { return Available() ? 0 : -1; }
  long Maximum() const override { return Available() ? kScale : -1; }
  long Volume() const override;
  void SetVolume(long value) override;
  void SetChangeCallback(ChangeCallback callback) override { m_callback = std::move(callback); }

 protected:
  enum class Direction { Playback, Capture };
  // The first of `names` that the default mixer has with a volume in that
  // direction.
  AlsaMixerVolume(Direction direction, std::initializer_list<const char*> names);
  void setSwitch(bool on);

 private:
  void openFirstOf(std::initializer_list<const char*> names);
  void watchChanges();
  void onMixerEvent();
  void becomeUnavailable();
  long rawVolume() const;

  Direction m_direction;
  _snd_mixer* m_mixer = nullptr;
  _snd_mixer_elem* m_element = nullptr;
  long m_rawMin = 0;
  long m_rawMax = 0;
  long m_lastReported = -1;
  ChangeCallback m_callback;
  std::vector<std::unique_ptr<QSocketNotifier>> m_notifiers;
};

// The speaker: the playback volume ("Master", else "PCM", ...).
class CVolumeOutWave : public AlsaMixerVolume {
 public:
  CVolumeOutWave();
  void Enable() override { setSwitch(true); }
  void Disable() override { setSwitch(false); }
};

// The microphone: the capture volume ("Mic", else "Capture", ...). Its
// capture switch is the user's: a microphone muted on purpose stays muted.
class CVolumeInXXX : public AlsaMixerVolume {
 public:
  CVolumeInXXX();
  void Enable() override {}
  void Disable() override {}
};
