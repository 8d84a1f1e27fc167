#pragma once

#include <linphone/core.h>

#include <string>

namespace kestrovia {

std::string lower(std::string text);

// A codec as the program names it: "PCMU/8000/1".
std::string codecId(const LinphonePayloadType* type);

// liblinphone offers G.729 with Annex B (silence suppression and comfort
// noise) by default; plain G.729 is what every G.729 callee takes.
void offerG729WithoutAnnexB(LinphoneCore* core);

// Debian's belle-sip writes no rtpmap for static payload types (0..34); a
// callee that looks for "G729" or "PCMU" by name would not find them.
void mapStaticPayloads(LinphoneCore* core, LinphoneCallParams* params);

}  // namespace kestrovia
