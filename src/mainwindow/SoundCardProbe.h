#pragma once

// Whether the machine has a sound card the program can use.
class SoundCardProbe {
 public:
  virtual ~SoundCardProbe() = default;
  virtual bool present() = 0;
};

// Opens the ALSA mixer of the default card.
class AlsaSoundCardProbe : public SoundCardProbe {
 public:
  bool present() override;
};
