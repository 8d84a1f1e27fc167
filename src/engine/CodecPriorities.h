#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

class EngineLibrary;

// The codec order handed to the engine at every start: fixed defaults, then
// the user's order from the codec file (enabled codecs 255, 254, ... in file
// order; disabled codecs 0).
namespace codecpriorities {

inline constexpr int kMaxCodecsPerList = 30;

using Priorities = std::vector<std::pair<QByteArray, int>>;

struct CodecFile {
  QStringList enabled;
  QStringList disabled;
};

Priorities defaults();
// nullopt when the file is missing, short, corrupt or lists more than 30
// codecs in a list.
std::optional<CodecFile> decode(const QByteArray& bytes);
QByteArray encode(const CodecFile& file);

// The calls, in order, that bring the engine to the file's order; when the
// file cannot be read, the defaults are applied again.
Priorities forFile(const std::optional<CodecFile>& file);

void apply(EngineLibrary& engine, const Priorities& priorities);

}  // namespace codecpriorities
