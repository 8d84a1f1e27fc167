#pragma once

// For a library that implements the entry points (the engine library and the
// test fake): declares each one from the list, exported, so a definition
// whose parameters differ from the list does not compile.

#include "engine_api.h"

#define KESTROVIA_EXPORT extern "C" __attribute__((visibility("default")))

#define KESTROVIA_ENGINE_EXPORT(ReturnType, name, parameters) \
  KESTROVIA_EXPORT ReturnType name parameters;
#include "EngineExports.def"
#undef KESTROVIA_ENGINE_EXPORT
