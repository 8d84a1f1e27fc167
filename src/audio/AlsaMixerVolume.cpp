/*
 * Wraps one ALSA simple mixer element on the default device as a volume on a 0 to kScale scale.
 * The constructor opens the mixer and picks the first named element that has a volume in the
 * wanted direction with a usable range. It then watches the mixer's poll descriptors with Qt
 * socket notifiers, so outside changes reach the callback on the event loop. Volume and SetVolume
 * convert between the raw range and the scale with rounding. m_lastReported keeps repeats, and
 * changes made through this object, from being reported. An error while handling events drops the
 * notifiers, the element and the mixer.
 */
#include "audio/AlsaMixerVolume.h"

#include <alsa/asoundlib.h>
#include <poll.h>

#include <QSocketNotifier>
#include <algorithm>

AlsaMixerVolume::AlsaMixerVolume(Direction direction, std::initializer_list<const char*> names)
    : m_direction(direction) {
  openFirstOf(names);
  // With no matching element the mixer can stay open unwatched; the destructor still closes it.
  if (Available()) watchChanges();
}

AlsaMixerVolume::~AlsaMixerVolume() {
  // The notifiers go before the mixer whose descriptors they watch is closed.
  m_notifiers.clear();
  if (m_mixer) snd_mixer_close(m_mixer);
}

void AlsaMixerVolume::openFirstOf(std::initializer_list<const char*> names) {
  if (snd_mixer_open(&m_mixer, 0) < 0) return;
  // On a failed attach, register or load the handle is closed and nulled, so the destructor does
  // not close it again.
  if (snd_mixer_attach(m_mixer, "default") < 0 ||
      snd_mixer_selem_register(m_mixer, nullptr, nullptr) < 0 || snd_mixer_load(m_mixer) < 0) {
    snd_mixer_close(m_mixer);
    m_mixer = nullptr;
    return;
  }
  const bool playback = m_direction == Direction::Playback;
  for (const char* name : names) {
    snd_mixer_selem_id_t* id = nullptr;
    snd_mixer_selem_id_alloca(&id);
    snd_mixer_selem_id_set_name(id, name);
    snd_mixer_elem_t* element = snd_mixer_find_selem(m_mixer, id);
    if (!element) continue;
    const bool hasVolume = playback ? snd_mixer_selem_has_playback_volume(element)
                                    : snd_mixer_selem_has_capture_volume(element);
    if (!hasVolume) continue;
    if (playback)
      snd_mixer_selem_get_playback_volume_range(element, &m_rawMin, &m_rawMax);
    else
      snd_mixer_selem_get_capture_volume_range(element, &m_rawMin, &m_rawMax);
    // An empty or inverted range would divide by zero in Volume, so such an element is skipped and
    // the next name tried.
    if (m_rawMax <= m_rawMin) continue;
    m_element = element;
    return;
  }
}

void AlsaMixerVolume::watchChanges() {
  const int count = snd_mixer_poll_descriptors_count(m_mixer);
  // With no descriptors nothing is watched and no change is ever reported.
  if (count <= 0) return;
  std::vector<pollfd> descriptors(static_cast<std::size_t>(count));
  snd_mixer_poll_descriptors(m_mixer, descriptors.data(), static_cast<unsigned>(count));
  for (const pollfd& descriptor : descriptors) {
    auto notifier = std::make_unique<QSocketNotifier>(descriptor.fd, QSocketNotifier::Read);
    connect(notifier.get(), &QSocketNotifier::activated, this, &AlsaMixerVolume::onMixerEvent);
    m_notifiers.push_back(std::move(notifier));
  }
  // The starting volume becomes the baseline, so the first event reports only a real change.
  m_lastReported = Volume();
}

void AlsaMixerVolume::onMixerEvent() {
  // A failed event read drops the mixer rather than keep polling a broken handle.
  if (snd_mixer_handle_events(m_mixer) < 0) return becomeUnavailable();
  const long now = Volume();
  // Events that leave the scaled volume as it was are not reported.
  if (now == m_lastReported) return;
  m_lastReported = now;
  if (m_callback) m_callback(*this, now);
}

// A descriptor in error stays readable: left watched, it would fire for
// ever. The notifier that called us goes only once it has returned.
void AlsaMixerVolume::becomeUnavailable() {
  for (auto& notifier : m_notifiers) {
    // Disabled first so none fires again before its deferred deletion.
    notifier->setEnabled(false);
    notifier.release()->deleteLater();
  }
  m_notifiers.clear();
  m_element = nullptr;
  snd_mixer_close(m_mixer);
  m_mixer = nullptr;
}

// The width of the raw range, or -1 when unavailable.
long AlsaMixerVolume::Step() const { return Available() ? m_rawMax - m_rawMin : -1; }

long AlsaMixerVolume::rawVolume() const {
  long value = 0;
  // Only the front-left channel is read; a failed read leaves 0.
  if (m_direction == Direction::Playback)
    snd_mixer_selem_get_playback_volume(m_element, SND_MIXER_SCHN_FRONT_LEFT, &value);
  else
    snd_mixer_selem_get_capture_volume(m_element, SND_MIXER_SCHN_FRONT_LEFT, &value);
  return value;
}

long AlsaMixerVolume::Volume() const {
  if (!Available()) return -1;
  // The clamp keeps the result within 0 to kScale. Adding half the range rounds to the nearest
  // step: were kScale 100 with a raw range of 0 to 31, raw 16 gives (1600 + 15) / 31 = 52.
  const long offset = std::clamp(rawVolume(), m_rawMin, m_rawMax) - m_rawMin;
  return (offset * kScale + (m_rawMax - m_rawMin) / 2) / (m_rawMax - m_rawMin);
}

void AlsaMixerVolume::SetVolume(long value) {
  // Values outside 0 to kScale are ignored, not clamped.
  if (!Available() || value < 0 || value > kScale) return;
  // The inverse rounding: with the same range, 52 gives (1612 + 50) / 100 = 16, the raw value it
  // came from.
  const long raw = m_rawMin + (value * (m_rawMax - m_rawMin) + kScale / 2) / kScale;
  if (m_direction == Direction::Playback)
    snd_mixer_selem_set_playback_volume_all(m_element, raw);
  else
    snd_mixer_selem_set_capture_volume_all(m_element, raw);
  m_lastReported = Volume();  // our own change is no news
}

void AlsaMixerVolume::setSwitch(bool on) {
  if (!Available()) return;
  // Sets the switch only when the element has one in its direction; otherwise nothing changes.
  if (m_direction == Direction::Playback && snd_mixer_selem_has_playback_switch(m_element))
    snd_mixer_selem_set_playback_switch_all(m_element, on ? 1 : 0);
  else if (m_direction == Direction::Capture && snd_mixer_selem_has_capture_switch(m_element))
    snd_mixer_selem_set_capture_switch_all(m_element, on ? 1 : 0);
}

// The names are tried in this order; the first usable one is kept.
CVolumeOutWave::CVolumeOutWave()
    : AlsaMixerVolume(Direction::Playback, {"Master", "PCM", "Speaker", "Headphone"}) {}

CVolumeInXXX::CVolumeInXXX()
    : AlsaMixerVolume(Direction::Capture, {"Mic", "Capture", "Internal Mic", "Front Mic"}) {}
