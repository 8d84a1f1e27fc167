#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

// Services that touch the desktop. Logic receives them bundled in Services
// and never reaches them through globals, so tests substitute fakes.

class MessageBoxService {
 public:
  enum class Answer { Ok, Cancel };
  virtual ~MessageBoxService() = default;
  // A modal message with an OK button.
  virtual void show(const QString& text, const QString& caption = QString()) = 0;
  // A modal question with OK and Cancel buttons.
  virtual Answer askOkCancel(const QString& text, const QString& caption) = 0;
};

class ShellService {
 public:
  virtual ~ShellService() = default;
  // Opens a web address, a mailto: address or a folder; false when nothing
  // on the desktop handles it.
  virtual bool open(const QString& target) = 0;
};

class SoundService {
 public:
  enum class Repeat { Once, Loop };
  virtual ~SoundService() = default;
  virtual void play(const QString& wavePath, Repeat repeat) = 0;
  virtual void stop() = 0;
};

class ClockService {
 public:
  virtual ~ClockService() = default;
  virtual QDateTime now() const = 0;
};

class NetworkFacts {
 public:
  virtual ~NetworkFacts() = default;
  // An interface that is up, running and not loopback exists.
  virtual bool internetReachable() const = 0;
  // The six address bytes of the first non-loopback interface; zeros when
  // there is none.
  virtual QByteArray firstHardwareAddress() const = 0;
};

class AutostartService {
 public:
  virtual ~AutostartService() = default;
  virtual bool isEnabled() const = 0;
  virtual bool setEnabled(bool enabled) = 0;
};

struct Services {
  MessageBoxService& messages;
  ShellService& shell;
  SoundService& sound;
  ClockService& clock;
  NetworkFacts& network;
  AutostartService& autostart;
};
