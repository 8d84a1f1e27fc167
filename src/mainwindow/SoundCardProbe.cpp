/*
 * Treats a sound card as present when an ALSA mixer opens and attaches to the default device.
 */
#include "mainwindow/SoundCardProbe.h"

#include <alsa/asoundlib.h>

bool AlsaSoundCardProbe::present() {
  snd_mixer_t* mixer = nullptr;
  if (snd_mixer_open(&mixer, 0) < 0) return false;
  const bool attached = snd_mixer_attach(mixer, "default") >= 0;
  snd_mixer_close(mixer);
  return attached;
}
