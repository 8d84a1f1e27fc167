// Anyone on the machine can send the operator service anything: every
// request shape goes through the services over an in-memory database.

#include <cstddef>
#include <cstdint>
#include <string>

#include "ProvisioningService.h"
#include "WebService.h"

namespace {

struct Services {
  OperatorDatabase database{":memory:", ":memory:"};
  WebService web{database, Tariff{}};
  ProvisioningService provisioning{
      database,
      {"127.0.0.1:5060", "http://127.0.0.1:1/callRecords.jsp?subscriberId=u1s1er", "kestrovi",
       "balancer", false},
      Tariff{}};
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Services services;
  if (size == 0) return 0;
  std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (data[0] % 3) {
    case 0:
      services.web.softphoneRequest(text);
      break;
    case 1:
      services.web.callRecordsPage(text);
      break;
    default:
      services.provisioning.answer(text);
      break;
  }
  return 0;
}
