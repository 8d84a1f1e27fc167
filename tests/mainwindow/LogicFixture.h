/*
 * Assembles the main window's logic objects (popups, quit sequence, commands, new sign-in and
 * keyboard filter) over recording fakes that share one log. The popup guard is shared as well, and
 * the message box marks each message with whether that guard was set, so a test can see that a
 * popup appeared under it. Member order matters: the log, the fakes and the guard come first
 * because the later members take references to them when constructed.
 */
#pragma once

#include <gtest/gtest.h>

#include <deque>

#include "FakeMainWindow.h"
#include "mainwindow/KeyboardFilter.h"
#include "mainwindow/MainCommands.h"
#include "mainwindow/NewSignIn.h"
#include "mainwindow/PopupGuard.h"
#include "mainwindow/Popups.h"
#include "mainwindow/QuitSequence.h"
#include "support/FakeServices.h"

// Messages go into the shared log, marked with whether the popup guard was
// held while they were up.
class LoggingMessageBox : public MessageBoxService {
 public:
  LoggingMessageBox(QStringList& log, const PopupGuard& guard) : m_log(log), m_guard(guard) {}
  void show(const QString& text, const QString&) override {
    m_log << QStringLiteral("message ") + text + guardMark();
  }
  Answer askOkCancel(const QString& text, const QString& caption) override {
    m_log << QStringLiteral("ask %1 [%2]").arg(text, caption) + guardMark();
    // With no answer queued, every question is answered Ok; tests queue Cancel to take the other
    // path, and each queued answer is used once, oldest first.
    if (answers.empty()) return Answer::Ok;
    const Answer answer = answers.front();
    answers.pop_front();
    return answer;
  }
  std::deque<Answer> answers;

 private:
  // The mark is added only when the guard is not set, so a message shown under the guard is logged
  // with its bare text, which is what most assertions compare.
  QString guardMark() const { return m_guard.isSet() ? QString() : QStringLiteral(" (unguarded)"); }
  QStringList& m_log;
  const PopupGuard& m_guard;
};

// The main window's logic wired to recording fakes.
class LogicFixture : public ::testing::Test {
 protected:
  QStringList log;
  FakeSession session{log};
  RecordingView view{log};
  PopupGuard guard;
  LoggingMessageBox messages{log, guard};
  FakeServices fakes;
  // The popups get the same guard the message box checks, so any message they show is logged with
  // the guard's state at that moment.
  Popups popups{view, messages, guard};
  QuitSequence quit{view, session, popups};
  MainCommands commands{view, session, fakes.shell, popups, quit};
  NewSignIn newSignIn{view, session, popups};
  KeyboardFilter keyboard{view, session, popups, quit};
};
