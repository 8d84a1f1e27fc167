#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>

// Window tests run on the offscreen platform, with a runtime folder of their
// own so Qt does not warn about a missing one.
int main(int argc, char* argv[]) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QTemporaryDir runtime;
  qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
  QApplication application(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
