/*
 * Parses arbitrary UTF-8 text as a provisioning reply along both reply paths, aborts when the old
 * key bytes exceed their limit, then hands each result to planEncryption.
 */
#include <cstdint>
#include <cstdlib>

#include "account/ProvisioningEncryption.h"
#include "account/ProvisioningReply.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString reply =
      QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  for (const auto path :
       {provisioning::ReplyPath::SignInWindow, provisioning::ReplyPath::EngineStartUp}) {
    const ProvisioningResult result = provisioning::parseReply(reply, path);
    if (result.oldKeyBytes.size() > ProvisioningResult::kMaxOldKeyBytes) std::abort();
    planEncryption(result);
  }
  return 0;
}
