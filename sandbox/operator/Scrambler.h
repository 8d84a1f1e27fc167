#pragma once

#include <string>

// The provisioning service's replies travel XORed with a fixed repeating
// key, which the softphone removes. The same call scrambles and unscrambles.
void scramble(std::string& bytes);
