#include <gtest/gtest.h>

#include <QStringList>

#include "mainwindow/StatusLine.h"

namespace {

// Each step is show, offline or online; `shown` is what the label holds after
// all of them.
struct Case {
  const char* name;
  std::vector<std::pair<char, const char*>> steps;  // 's' show, 'f' offline, 'n' online
  const char* shown;
};

class StatusLineCases : public ::testing::TestWithParam<Case> {};

TEST_P(StatusLineCases, TheLabelShowsWhatTheLastStepLeaves) {
  QString label;
  StatusLine line([&](const QString& text) { label = text; });
  for (const auto& [kind, text] : GetParam().steps) {
    if (kind == 's') line.show(QString::fromUtf8(text));
    if (kind == 'f') line.showOffline(QString::fromUtf8(text));
    if (kind == 'n') line.showOnline();
  }
  EXPECT_EQ(label, QString::fromUtf8(GetParam().shown));
}

INSTANTIATE_TEST_SUITE_P(
    Steps, StatusLineCases,
    ::testing::Values(
        Case{"PlainText", {{'s', "Ready : bob"}}, "Ready : bob"},
        Case{"OfflineReplacesTheText", {{'s', "Ready : bob"}, {'f', "Offline"}}, "Offline"},
        // A call ending during the outage must not hide that the phone is offline.
        Case{"TextsDuringAnOutageWait",
             {{'s', "Ready : bob"}, {'f', "Offline"}, {'s', "Disconnected..."}},
             "Offline"},
        Case{"OnlineBringsBackTheLatestText",
             {{'s', "Ready : bob"}, {'f', "Offline"}, {'s', "Ready : carol"}, {'n', ""}},
             "Ready : carol"},
        Case{"OnlineWithoutOutageChangesNothing",
             {{'s', "Ready : bob"}, {'n', ""}, {'s', "Calling..."}, {'n', ""}},
             "Calling..."}),
    [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

}  // namespace
