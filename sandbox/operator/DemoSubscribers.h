#pragma once

#include <array>

// The accounts every sandbox starts with. Kamailio authenticates them from
// the subscriber table; the README and the start script show them.
struct DemoSubscriber {
  const char* userName;
  const char* password;
};

inline constexpr std::array<DemoSubscriber, 5> kDemoSubscribers = {{
    {"1001", "demo1001"},
    {"1002", "demo1002"},
    {"1003", "demo1003"},
    {"1004", "demo1004"},  // SIP over TLS only (the SIP server refuses it otherwise)
    {"2000", "demo2000"},  // the answering demo peer
}};
