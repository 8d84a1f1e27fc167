#include "app/LinkHandover.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QTimer>

namespace {

// Beside the lock file (SingleInstance.cpp), which is in the same folder.
QString socketPathFor(QString name) {
  QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (folder.isEmpty()) folder = QDir::tempPath();
  name.replace(QLatin1Char('/'), QLatin1Char('_'));
  return QDir(folder).filePath(name + QStringLiteral(".links"));
}

}  // namespace

LinkHandover::LinkHandover(const QString& lockName, QObject* parent)
    : QObject(parent), m_socketPath(socketPathFor(lockName)) {}

LinkHandover::~LinkHandover() {
  if (m_server) m_server->close();
}

bool LinkHandover::listen(std::function<void(const QString&)> received) {
  m_received = std::move(received);
  // Whoever holds the lock owns the socket: one left behind is stale.
  QLocalServer::removeServer(m_socketPath);
  m_server = new QLocalServer(this);
  m_server->setSocketOptions(QLocalServer::UserAccessOption);
  connect(m_server, &QLocalServer::newConnection, this, &LinkHandover::onConnection);
  return m_server->listen(m_socketPath);
}

void LinkHandover::onConnection() {
  while (QLocalSocket* socket = m_server->nextPendingConnection()) {
    socket->setParent(this);
    socket->setReadBufferSize(kMaxLinkBytes + 1);
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readLink(socket); });
    // A peer that never finishes its line is dropped.
    QTimer::singleShot(kSendTimeoutMs, socket, [socket] {
      socket->abort();
      socket->deleteLater();
    });
    readLink(socket);
  }
}

void LinkHandover::readLink(QLocalSocket* socket) {
  const bool lineComplete = socket->canReadLine();
  if (!lineComplete && socket->bytesAvailable() <= kMaxLinkBytes) return;
  const QByteArray line = socket->readLine(kMaxLinkBytes + 1);
  socket->abort();
  socket->deleteLater();
  // A line cut off by the limit is no link: nothing of it is used.
  if (lineComplete && line.endsWith('\n') && m_received)
    m_received(QString::fromUtf8(line.trimmed()));
}

bool LinkHandover::send(const QString& link) const {
  QLocalSocket socket;
  socket.connectToServer(m_socketPath);
  if (!socket.waitForConnected(kSendTimeoutMs)) return false;
  QByteArray line = link.toUtf8();
  line.replace('\n', ' ');
  socket.write(line + '\n');
  if (!socket.waitForBytesWritten(kSendTimeoutMs)) return false;
  socket.disconnectFromServer();
  return true;
}
