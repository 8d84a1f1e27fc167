#pragma once

#include <QString>
#include <functional>

// The main window's status line (label 1015) and its only writer. Calls, the
// balance query and account changes show their texts through it; while the
// registration is lost it keeps the offline text up and remembers the latest
// other text, which comes back with the registration.
class StatusLine {
 public:
  using Write = std::function<void(const QString& text)>;

  explicit StatusLine(Write write);

  void show(const QString& text);
  void showOffline(const QString& text);
  void showOnline();
  bool offline() const { return m_offline; }

 private:
  Write m_write;
  QString m_latest;
  bool m_offline = false;
};
