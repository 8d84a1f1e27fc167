#pragma once

#include <QString>

class MainWindowView;
class MessageBoxService;
class PopupGuard;

// The main window's modal messages: each hides the side windows first and
// holds the popup guard while it is up.
class Popups {
 public:
  Popups(MainWindowView& view, MessageBoxService& messages, PopupGuard& guard);

  bool guardSet() const;
  void message(const QString& text);
  // "Are you sure you want to close Application"; true on OK.
  bool confirmQuit();
  void aboutBox();

 private:
  MainWindowView& m_view;
  MessageBoxService& m_messages;
  PopupGuard& m_guard;
};
