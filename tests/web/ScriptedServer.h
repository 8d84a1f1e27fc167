#pragma once

#include <QByteArray>
#include <QString>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

// A TCP server on 127.0.0.1 with an ephemeral port, for tests and
// benchmarks. For every connection it reads one HTTP request (up to the
// blank line, then Content-Length bytes), keeps its exact bytes, and answers
// from a script: pieces sent one by one with a pause between them so the
// client receives them separately, then either closes, stays silent, or
// repeats a filler for ever.
class ScriptedServer {
 public:
  enum class After { Close, StaySilent, RepeatFiller };
  struct Script {
    Script(std::vector<QByteArray> replyPieces = {}, After afterPieces = After::Close,
           QByteArray fillerBytes = {})
        : pieces(std::move(replyPieces)), after(afterPieces), filler(std::move(fillerBytes)) {}
    std::vector<QByteArray> pieces;
    After after;
    QByteArray filler;  // for RepeatFiller
    std::chrono::milliseconds pause{1};
  };

  explicit ScriptedServer(Script script);
  ~ScriptedServer();
  ScriptedServer(const ScriptedServer&) = delete;
  ScriptedServer& operator=(const ScriptedServer&) = delete;

  // The script for the next connections.
  void setScript(Script script);

  int port() const { return m_port; }
  // "http://127.0.0.1:<port>" followed by `path`.
  QString url(const QString& path = QString()) const;
  // The bytes of the last request received.
  QByteArray received() const;
  int connections() const { return m_connections; }

  // A reply with a status line, `body` and nothing else.
  static QByteArray httpReply(const QByteArray& body);
  // A port that nothing listens on: bound once, then closed.
  static int closedPort();

 private:
  void serve();
  void answer(int connection);
  bool stopping() const { return m_stop; }

  Script m_script;
  int m_listener = -1;
  int m_port = 0;
  std::atomic<bool> m_stop{false};
  std::atomic<int> m_connections{0};
  mutable std::mutex m_mutex;
  QByteArray m_received;
  std::thread m_thread;
};

// A listener whose accept queue is full and never drained: connecting to it
// gets no answer, as with a black-holed address, but on loopback.
class BlackHole {
 public:
  BlackHole();
  ~BlackHole();
  BlackHole(const BlackHole&) = delete;
  BlackHole& operator=(const BlackHole&) = delete;
  QString url() const;

 private:
  int m_listener = -1;
  int m_port = 0;
  std::vector<int> m_fillers;
};
