#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// One data file that the program reads at start and writes back when its
// contents change. A file that did not read cleanly is never replaced
// unseen: the first save after such a load first keeps a copy of it beside
// the new one, as "<name>.unreadable".
class StoreFile {
 public:
  enum class Saved { Written, WrittenKeepingUnreadable, NotWritten };

  explicit StoreFile(QString path);

  // The file's bytes; empty when there is no file, nullopt when there is one
  // that cannot be read (the load is then unclean too).
  std::optional<QByteArray> read() const;
  // The reader's verdict on what read() gave.
  void setReadCleanly(bool clean) { m_readCleanly = clean; }
  bool readCleanly() const { return m_readCleanly; }

  // Replaces the file atomically; a missing file is not created. When the
  // copy of an unclean file cannot be made, nothing is written.
  Saved save(const QByteArray& bytes);

  const QString& path() const { return m_path; }
  // Where the unreadable copy went (empty before one was kept).
  const QString& keptPath() const { return m_keptPath; }

 private:
  bool keepUnreadableCopy();

  QString m_path;
  QString m_keptPath;
  bool m_readCleanly = true;
};
