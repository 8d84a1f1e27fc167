#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>

// The last click-to-call link received, kept until a registered main window
// can call it: a link that starts the program waits for the sign-in. UI
// thread only.
class PendingCallLink : public QObject {
  Q_OBJECT

 public:
  static constexpr int kRetryIntervalMs = 300;

  struct Target {
    std::function<bool()> ready;                    // registered
    std::function<void(const QString& link)> call;  // takes the link
  };

  explicit PendingCallLink(QObject* parent = nullptr);

  void setTarget(Target target);
  void clearTarget();
  // A newer link replaces one that still waits.
  void add(const QString& link);
  bool waiting() const { return !m_link.isEmpty(); }

 private:
  void deliver();

  QString m_link;
  Target m_target;
  QTimer m_retry;
};
