/*
 * XORs each byte with the repeating key; a second call restores it.
 */
#include "Scrambler.h"

#include <string_view>

namespace {
constexpr std::string_view kKey = "Rb8Tq2Lx5Vn9Hk3Mz7Pd1Wc4Jf6Gs0";
}

void scramble(std::string& bytes) {
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] ^= kKey[i % kKey.size()];
}
