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
// order; disabled codecs 0), then 0 for every codec of the engine that
// neither list names: the engine offers exactly what the codec page shows
// as enabled.
namespace codecpriorities {

// Enabled codecs take the priorities 255 down to 1, so a list never needs
// more; the file is read and written up to this many in each list.
inline constexpr int kMaxCodecsPerList = 255;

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
// file cannot be read, the defaults are applied again. `engineCodecs` are
// the codecs the engine reports: those named nowhere are switched off.
Priorities forFile(const std::optional<CodecFile>& file, const QStringList& engineCodecs = {});

void apply(EngineLibrary& engine, const Priorities& priorities);

}  // namespace codecpriorities
