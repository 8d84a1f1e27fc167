#pragma once

#include <memory>

#include "platform/Services.h"

class QSoundEffect;

// Plays wave files through Qt Multimedia; silent without a sound card.
class QtSoundService : public SoundService {
 public:
  QtSoundService();
  ~QtSoundService() override;
  void play(const QString& wavePath, Repeat repeat) override;
  void stop() override;

 private:
  std::unique_ptr<QSoundEffect> m_effect;
};
