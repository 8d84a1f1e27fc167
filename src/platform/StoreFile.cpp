/*
 * Reads and rewrites one data file. Before the first save over a file that did not read cleanly,
 * it copies that file aside under the first free name among ".unreadable", ".unreadable.2" up to
 * ".unreadable.100". save reports whether such a copy was kept, and it writes nothing when the
 * copy fails or no name is free.
 */
#include "platform/StoreFile.h"

#include <QFile>
#include <QFileInfo>

#include "platform/DataFile.h"

namespace {
// Earlier copies are never overwritten: each is some older file's only trace.
constexpr int kMaxKeptCopies = 100;
}  // namespace

StoreFile::StoreFile(QString path) : m_path(std::move(path)) {}

std::optional<QByteArray> StoreFile::read() const {
  // A missing file reads as empty bytes, which counts as a clean start and not as a failure.
  if (!QFileInfo::exists(m_path)) return QByteArray();
  return datafile::read(m_path);
}

bool StoreFile::keepUnreadableCopy() {
  const QString base = m_path + QStringLiteral(".unreadable");
  for (int number = 1; number <= kMaxKeptCopies; ++number) {
    const QString candidate =
        number == 1 ? base : base + QLatin1Char('.') + QString::number(number);
    if (QFileInfo::exists(candidate)) continue;
    if (!QFile::copy(m_path, candidate)) return false;
    QFile::setPermissions(candidate, QFile::ReadOwner | QFile::WriteOwner);
    m_keptPath = candidate;
    return true;
  }
  return false;
}

StoreFile::Saved StoreFile::save(const QByteArray& bytes) {
  const bool overUnclean = !m_readCleanly;
  if (overUnclean && m_keptPath.isEmpty() && QFileInfo::exists(m_path) && !keepUnreadableCopy())
    return Saved::NotWritten;
  if (!datafile::replaceExisting(m_path, bytes)) return Saved::NotWritten;
  m_readCleanly = true;
  return overUnclean && !m_keptPath.isEmpty() ? Saved::WrittenKeepingUnreadable : Saved::Written;
}
