#pragma once

#include <QString>

// The fixed folder that holds every data file, and the working folder that
// holds the engine library and the sounds.
namespace datafolder {

inline constexpr const char* kAccountFile = "account_Kestrovia.bin";
inline constexpr const char* kApplicationFile = "application_Kestrovia.bin";
inline constexpr const char* kCodecFile = "codec_Kestrovia.bin";
inline constexpr const char* kContactFile = "contact_Kestrovia.bin";
inline constexpr const char* kCallLogFile = "CallLog_Kestrovia.bin";
// Kept here too rather than in whatever folder the program was started from
// (the home folder, from a desktop menu).
inline constexpr const char* kNetworkFile = "Network.bin";
inline constexpr const char* kVoiceTestFile = "sound.wav";

// "Kestrovia" under $XDG_DATA_HOME (or ~/.local/share).
QString path();
QString filePath(const char* fileName);
QString workingFolder();

enum class CreateResult { Created, AlreadyThere, PathNotFound, Failed };
struct CreateOutcome {
  CreateResult result = CreateResult::Failed;
  int errorCode = 0;  // errno of the failed mkdir
};

// Makes the data folder (mode 0700). Only the folder itself is made: a
// missing parent is reported as PathNotFound, as the caller must end then.
CreateOutcome create();

// What an installer would do: makes each of the five data files, empty, when
// it is missing, so that the savers (which write only existing files) work.
void createMissingFiles();

}  // namespace datafolder
