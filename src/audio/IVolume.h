#pragma once

#include <functional>

// One volume control of the sound card's mixer: the speaker (playback) or
// the microphone (capture). Values run from Minimum() to Maximum(); an
// unavailable control does nothing and answers -1.
class IVolume {
 public:
  // Called on the UI thread when the volume changed elsewhere.
  using ChangeCallback = std::function<void(IVolume& volume, long value)>;

  virtual ~IVolume() = default;
  virtual bool Available() const = 0;
  // Unmutes the speaker, or selects the microphone for recording.
  virtual void Enable() = 0;
  // Mutes the speaker; nothing for the microphone.
  virtual void Disable() = 0;
  virtual long Step() const = 0;
  virtual long Minimum() const = 0;
  virtual long Maximum() const = 0;
  virtual long Volume() const = 0;
  // Every channel to `value`; ignored outside the bounds.
  virtual void SetVolume(long value) = 0;
  virtual void SetChangeCallback(ChangeCallback callback) = 0;
};
