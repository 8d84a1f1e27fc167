#include <gtest/gtest.h>
TEST(Supervision, Placeholder) {}
