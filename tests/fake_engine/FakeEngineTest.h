#pragma once

#include <gtest/gtest.h>

#include "FakeEngineControl.h"
#include "engine/EngineLibrary.h"
#include "platform/DataFolder.h"
#include "support/TempDataHome.h"

// A test with the fake engine loaded as the program loads it, and a fresh
// data folder holding the five empty data files.
class FakeEngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(engine.load(QString::fromUtf8(FakeEngineControl::libraryPath())));
    fake.reset();
    datafolder::create();
    datafolder::createMissingFiles();
  }

  TempDataHome home;
  EngineLibrary engine;
  FakeEngineControl fake;
};
