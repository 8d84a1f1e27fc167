/*
 * Helpers that shape the audio codecs liblinphone offers: case folding, the program's codec name,
 * a G.729 fmtp, and explicit rtpmap lines for static payload numbers. Payload-type objects fetched
 * from the core are references, and each is released with linphone_payload_type_unref once used.
 */
#include "PayloadTypes.h"

#include <cctype>

#include "EngineLog.h"

namespace kestrovia {

std::string lower(std::string text) {
  // The cast to unsigned char keeps bytes of 0x80 and above valid input for std::tolower.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::string codecId(const LinphonePayloadType* type) {
  return std::string(linphone_payload_type_get_mime_type(type)) + "/" +
         std::to_string(linphone_payload_type_get_clock_rate(type)) + "/" +
         std::to_string(linphone_payload_type_get_channels(type));
}

void offerG729WithoutAnnexB(LinphoneCore* core) {
  LinphonePayloadType* g729 = linphone_core_get_payload_type(core, "G729", 8000, 1);
  if (!g729) return logf("this liblinphone has no G.729");
  linphone_payload_type_set_recv_fmtp(g729, "annexb=no");
  linphone_payload_type_unref(g729);
}

void mapStaticPayloads(LinphoneCore* core, LinphoneCallParams* params) {
  bctbx_list_t* types = linphone_core_get_audio_payload_types(core);
  for (bctbx_list_t* it = types; it; it = bctbx_list_next(it)) {
    auto* type = static_cast<LinphonePayloadType*>(bctbx_list_get_data(it));
    const int number = linphone_payload_type_get_number(type);
    // Skips codecs that are off or unusable, and dynamic numbers above 34. For example, PCMU with
    // number 0 at 8000 Hz adds the attribute "0 PCMU/8000"; the channel count is not written.
    if (!linphone_payload_type_enabled(type) || !linphone_payload_type_is_usable(type) ||
        number < 0 || number > 34)
      continue;
    const std::string map = std::to_string(number) + " " +
                            linphone_payload_type_get_mime_type(type) + "/" +
                            std::to_string(linphone_payload_type_get_clock_rate(type));
    linphone_call_params_add_custom_sdp_media_attribute(params, LinphoneStreamTypeAudio, "rtpmap",
                                                        map.c_str());
  }
  // Each element is unref'd as the list is freed.
  bctbx_list_free_with_data(types,
                            reinterpret_cast<bctbx_list_free_func>(linphone_payload_type_unref));
}

}  // namespace kestrovia
