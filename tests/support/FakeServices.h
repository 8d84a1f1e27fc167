#pragma once

#include <QDateTime>
#include <QStringList>
#include <deque>

#include "platform/Services.h"

// Recording fakes of the desktop services. Each keeps what it was asked, in
// order, so a test can assert on the exact messages shown.

class FakeMessageBoxService : public MessageBoxService {
 public:
  void show(const QString& text, const QString& caption = QString()) override {
    shown.append(text);
    captions.append(caption);
  }
  // Answers come from `answers` in order; Ok when the script runs out.
  Answer askOkCancel(const QString& text, const QString& caption) override {
    asked.append(text);
    captions.append(caption);
    if (answers.empty()) return Answer::Ok;
    const Answer answer = answers.front();
    answers.pop_front();
    return answer;
  }

  QStringList shown;
  QStringList asked;
  QStringList captions;
  std::deque<Answer> answers;
};

class FakeShellService : public ShellService {
 public:
  bool open(const QString& target) override {
    opened.append(target);
    return succeeds;
  }
  QStringList opened;
  bool succeeds = true;
};

class FakeSoundService : public SoundService {
 public:
  void play(const QString& wavePath, Repeat repeat) override {
    played.append(wavePath + (repeat == Repeat::Loop ? QStringLiteral(" (loop)") : QString()));
  }
  void stop() override { played.append(QStringLiteral("stop")); }
  QStringList played;
};

class FakeClock : public ClockService {
 public:
  QDateTime now() const override { return current; }
  QDateTime current = QDateTime(QDate(2026, 12, 12), QTime(10, 30, 0));
};

class FakeNetworkFacts : public NetworkFacts {
 public:
  bool internetReachable() const override { return reachable; }
  QByteArray firstHardwareAddress() const override { return hardwareAddress; }
  bool reachable = true;
  QByteArray hardwareAddress = QByteArray::fromHex("001A2B3C4D5E");
};

class FakeAutostart : public AutostartService {
 public:
  bool isEnabled() const override { return enabled; }
  bool setEnabled(bool value) override {
    enabled = value;
    if (value) ++writes;
    return true;
  }
  bool enabled = false;
  int writes = 0;  // entries written, each one possibly over a stale one
};

// All fakes, and the Services bundle over them.
struct FakeServices {
  FakeMessageBoxService messages;
  FakeShellService shell;
  FakeSoundService sound;
  FakeClock clock;
  FakeNetworkFacts network;
  FakeAutostart autostart;
  Services services{messages, shell, sound, clock, network, autostart};
};
