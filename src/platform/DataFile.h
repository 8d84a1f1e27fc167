#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// Whole-file reads and writes of the small data files.
namespace datafile {

// Data files are small; anything larger is not ours and is not read.
inline constexpr qint64 kMaxFileBytes = 64 * 1024 * 1024;

std::optional<QByteArray> read(const QString& path);

// Replaces an existing file with `bytes`, atomically: the new content goes to
// a temporary file in the same folder, is flushed, and renamed over the old
// one, which keeps its permissions. A missing file is not created (only the
// installer step makes data files), and then nothing is written.
bool replaceExisting(const QString& path, const QByteArray& bytes);

// Writes `bytes` as the whole file, atomically, creating it when missing
// (for data files that the first start does not make), the owner's only.
bool writeWhole(const QString& path, const QByteArray& bytes);

}  // namespace datafile
