/*
 * Plays one wave file at a time through a single owned sound effect.
 */
#include "platform/desktop/QtSoundService.h"

#include <QSoundEffect>
#include <QUrl>

QtSoundService::QtSoundService() : m_effect(std::make_unique<QSoundEffect>()) {}

QtSoundService::~QtSoundService() = default;

void QtSoundService::play(const QString& wavePath, Repeat repeat) {
  // Stopping first lets a new play replace whatever was sounding.
  m_effect->stop();
  m_effect->setSource(QUrl::fromLocalFile(wavePath));
  m_effect->setLoopCount(repeat == Repeat::Loop ? QSoundEffect::Infinite : 1);
  m_effect->play();
}

void QtSoundService::stop() { m_effect->stop(); }
