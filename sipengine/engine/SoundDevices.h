#pragma once

namespace kestrovia {

// Whether liblinphone can play and record through a sound server or an ALSA
// card; false when KESTROVIA_ENGINE_FILE_AUDIO=1 asks for files instead.
bool hasSoundCard();

}  // namespace kestrovia
