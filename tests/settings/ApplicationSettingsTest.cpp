// The general settings file and the check of "Number of calls".

#include <gtest/gtest.h>

#include "settings/ApplicationSettings.h"

// Lets gtest print a QString in failure output as quoted text rather than as raw bytes.
inline void PrintTo(const QString& text, std::ostream* out) {
  *out << '"' << text.toStdString() << '"';
}

namespace {

TEST(ApplicationSettingsFile, ReadsBackWhatItWrote) {
  // The aggregate order is alwaysOnTop, confirmBeforeClosing, launchAtStartup, numberOfCalls,
  // recordLocation.
  const ApplicationSettings written{1, 0, 1, "25", "/home/u/Calls"};
  const ApplicationSettings read = ApplicationSettings::read(written.fileBytes());
  EXPECT_EQ(read.alwaysOnTop, 1);
  EXPECT_EQ(read.confirmBeforeClosing, 0);
  EXPECT_EQ(read.launchAtStartup, 1);
  EXPECT_EQ(read.numberOfCalls, "25");
  EXPECT_EQ(read.recordLocation, "/home/u/Calls");
}

// The file byte for byte: three flags, then the two texts. The two cases
// together tell every flag from the others.
TEST(ApplicationSettingsFile, ByteForByte) {
  struct Case {
    ApplicationSettings settings;
    QByteArray bytes;
  };
  // Each case is checked both ways: writing must give exactly these bytes, and reading them must
  // give back every field.
  const Case cases[] = {
      {{1, 0, 0, "25", "/rec"},
       QByteArray::fromHex("01000000"
                           "00000000"
                           "00000000"  // on top, confirm, autostart
                           "FFFEFF02"
                           "32003500"  // number of calls "25"
                           "FFFEFF04"
                           "2F00720065006300")},  // record location "/rec"
      {{0, 0, 1, "999", ""},
       QByteArray::fromHex("00000000"
                           "00000000"
                           "01000000"
                           "FFFEFF03"
                           "390039003900"  // "999"
                           "FFFEFF00")},   // ""
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.settings.fileBytes().toHex(), c.bytes.toHex());
    const ApplicationSettings read = ApplicationSettings::read(c.bytes);
    EXPECT_EQ(read.alwaysOnTop, c.settings.alwaysOnTop);
    EXPECT_EQ(read.confirmBeforeClosing, c.settings.confirmBeforeClosing);
    EXPECT_EQ(read.launchAtStartup, c.settings.launchAtStartup);
    EXPECT_EQ(read.numberOfCalls, c.settings.numberOfCalls);
    EXPECT_EQ(read.recordLocation, c.settings.recordLocation);
  }
}

TEST(ApplicationSettingsFile, ShortFileKeepsWhatWasReadAndDefaultsTheRest) {
  const ApplicationSettings written{1, 1, 1, "25", "/home/u/Calls"};
  const QByteArray bytes = written.fileBytes();
  // As the expectations show, the first 8 bytes carry only the first two flags, so launchAtStartup
  // falls back to 0 and both texts are missing.
  const ApplicationSettings cut = ApplicationSettings::read(bytes.left(8));
  EXPECT_EQ(cut.alwaysOnTop, 1);
  EXPECT_EQ(cut.confirmBeforeClosing, 1);
  EXPECT_EQ(cut.launchAtStartup, 0);
  // A missing count reads back as "10" through callsKeptOrDefault, and a missing location as the
  // argument of recordLocationOr.
  EXPECT_EQ(cut.callsKeptOrDefault(), "10");
  EXPECT_EQ(cut.recordLocationOr("/work"), "/work");
  // An empty file also gives the default count.
  EXPECT_EQ(ApplicationSettings::read({}).callsKeptOrDefault(), "10");
  ApplicationSettings base;
  base.numberOfCalls = "12";
  // With 12 bytes all three flags are present but no text, so numberOfCalls keeps the value of the
  // base passed in.
  EXPECT_EQ(ApplicationSettings::read(bytes.left(12), base).numberOfCalls, "12")
      << "what the file does not hold keeps the main window's value";
}

// One form text and the exact list of problems expected for it.
struct NumberCase {
  const char* text;
  QStringList problems;
};

class NumberOfCalls : public ::testing::TestWithParam<NumberCase> {};

TEST_P(NumberOfCalls, IsCheckedLikeThePage) {
  // The lists are compared whole, so both the order and the number of problems count.
  EXPECT_EQ(numberOfCallsProblems(QString::fromUtf8(GetParam().text)), GetParam().problems);
}

// Leading zeros pass ("007"). "ten" fails both the numeric and the above-zero checks, while "12a"
// fails only the numeric one. A value too big for an int ("99999999999") reports only the thousand
// limit.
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
