// The general settings file and the check of "Number of calls".

#include <gtest/gtest.h>

#include "settings/ApplicationSettings.h"

inline void PrintTo(const QString& text, std::ostream* out) {
  *out << '"' << text.toStdString() << '"';
}

namespace {

TEST(ApplicationSettingsFile, ReadsBackWhatItWrote) {
  const ApplicationSettings written{1, 0, 1, "25", "/home/u/Calls"};
  const ApplicationSettings read = ApplicationSettings::read(written.fileBytes());
  EXPECT_EQ(read.alwaysOnTop, 1);
  EXPECT_EQ(read.confirmBeforeClosing, 0);
  EXPECT_EQ(read.launchAtStartup, 1);
  EXPECT_EQ(read.numberOfCalls, "25");
  EXPECT_EQ(read.recordLocation, "/home/u/Calls");
}

TEST(ApplicationSettingsFile, ShortFileKeepsWhatWasReadAndDefaultsTheRest) {
  const ApplicationSettings written{1, 1, 1, "25", "/home/u/Calls"};
  const QByteArray bytes = written.fileBytes();
  const ApplicationSettings cut = ApplicationSettings::read(bytes.left(8));
  EXPECT_EQ(cut.alwaysOnTop, 1);
  EXPECT_EQ(cut.confirmBeforeClosing, 1);
  EXPECT_EQ(cut.launchAtStartup, 0);
  EXPECT_EQ(cut.callsKeptOrDefault(), "10");
  EXPECT_EQ(cut.recordLocationOr("/work"), "/work");
  EXPECT_EQ(ApplicationSettings::read({}).callsKeptOrDefault(), "10");
  ApplicationSettings base;
  base.numberOfCalls = "12";
  EXPECT_EQ(ApplicationSettings::read(bytes.left(12), base).numberOfCalls, "12")
      << "what the file does not hold keeps the main window's value";
}

struct NumberCase {
  const char* text;
  QStringList problems;
};

class NumberOfCalls : public ::testing::TestWithParam<NumberCase> {};

TEST_P(NumberOfCalls, IsCheckedLikeThePage) {
  EXPECT_EQ(numberOfCallsProblems(QString::fromUtf8(GetParam().text)), GetParam().problems);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, NumberOfCalls,
    ::testing::Values(NumberCase{"999", {}}, NumberCase{"1", {}}, NumberCase{"007", {}},
                      NumberCase{"1000", {"Number of Calls Should be less than one thousand"}},
                      NumberCase{"0", {"Number of Calls Should be Greater than zero"}},
                      NumberCase{"", {"Number of calls field Can not be left blank"}},
                      NumberCase{"ten",
                                 {"Number of Calls Should be Numeric",
                                  "Number of Calls Should be Greater than zero"}},
                      NumberCase{"12a", {"Number of Calls Should be Numeric"}},
                      NumberCase{"99999999999",
                                 {"Number of Calls Should be less than one thousand"}}));

}  // namespace
