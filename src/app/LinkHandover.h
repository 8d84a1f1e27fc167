#pragma once

#include <QObject>
#include <QString>
#include <functional>

class QLocalServer;
class QLocalSocket;

// Hands a click-to-call link from a second start of the program to the
// running one over a local socket beside the single-instance lock. Only the
// user's own processes may connect. The running copy reads one line per
// connection, at most kMaxLinkBytes long. UI thread only.
class LinkHandover : public QObject {
  Q_OBJECT

 public:
  static constexpr qint64 kMaxLinkBytes = 2048;
  static constexpr int kSendTimeoutMs = 2000;

  // `lockName` is the single-instance lock's name.
  explicit LinkHandover(const QString& lockName, QObject* parent = nullptr);
  ~LinkHandover() override;

  // The running copy (it holds the lock): takes the socket over from a
  // copy that died without removing it, and listens.
  bool listen(std::function<void(const QString& link)> received);
  // A second copy: sends `link` to the running one. False when none
  // answers.
  bool send(const QString& link) const;

  QString socketPath() const { return m_socketPath; }

 private:
  void onConnection();
  void readLink(QLocalSocket* socket);

  QString m_socketPath;
  QLocalServer* m_server = nullptr;
  std::function<void(const QString&)> m_received;
};
