/*
 * Checks that a SingleInstance holds its name until it is destroyed, refusing a second holder of
 * the same name meanwhile, while different names can be held side by side; TempDataHome gives each
 * test its own data home.
 */
#include <gtest/gtest.h>

#include "platform/SingleInstance.h"
#include "support/TempDataHome.h"

namespace {

TEST(SingleInstance, SecondHolderIsRefusedUntilTheFirstEnds) {
  TempDataHome home;
  auto first = std::make_unique<SingleInstance>(QStringLiteral("Kestrovia 1.0.7"));
  ASSERT_TRUE(first->acquire());
  SingleInstance second(QStringLiteral("Kestrovia 1.0.7"));
  EXPECT_FALSE(second.acquire());
  // Destroying the first holder releases the name, so a retry by the same second object succeeds.
  first.reset();
  EXPECT_TRUE(second.acquire());
}

TEST(SingleInstance, OtherNamesDoNotCollide) {
  TempDataHome home;
  SingleInstance current(QStringLiteral("Kestrovia 1.0.7"));
  SingleInstance other(QStringLiteral("Kestrovia 2.0.0"));
  EXPECT_TRUE(current.acquire());
  EXPECT_TRUE(other.acquire());
}

}  // namespace
