// The "Call Log" window: "Show" lists the subscriber's last calls, or says
// none were found.

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include "ScriptedServer.h"
#include "support/FakeServices.h"
#include "web/CCallInformation.h"

namespace {

TEST(CallInformationWindow, ShowListsTheLastCallsInTheirColumns) {
  // The one scripted reply holds a single <data> record, and its tags land in the columns the test
  // checks: start time in column 0, duration in column 2, destination in column 4.
  ScriptedServer server(ScriptedServer::Script({ScriptedServer::httpReply(
      "<status>true</status><data><originaldestinationalias>2000</originaldestinationalias>"
      "<starttime>10:00</starttime><endtime>10:01</endtime><callduration>60</callduration>"
      "<callamount>0.10</callamount></data>\r\n")}));
  FakeMessageBoxService messages;
  CCallInformation window(server.url(), QStringLiteral("1001"), messages, nullptr);
  window.show();
  EXPECT_EQ(window.list()->topLevelItemCount(), 0) << "nothing is asked before Show";
  QTest::mouseClick(window.showButton(), Qt::LeftButton);
  ASSERT_EQ(window.list()->topLevelItemCount(), 1);
  const QTreeWidgetItem* row = window.list()->topLevelItem(0);
  EXPECT_EQ(row->text(0), QStringLiteral("10:00"));
  EXPECT_EQ(row->text(2), QStringLiteral("60"));
  EXPECT_EQ(row->text(4), QStringLiteral("2000"));
  // The subscriber id given to the window must appear in the bytes the server received.
  EXPECT_TRUE(server.received().contains("subscriberId=1001"));
}

TEST(CallInformationWindow, ReplyWithoutSuccessSaysNoCallLog) {
  // A status of false is enough to mean no call log; the reply needs no <data> element.
  ScriptedServer server(
      ScriptedServer::Script({ScriptedServer::httpReply("<status>false</status>")}));
  FakeMessageBoxService messages;
  CCallInformation window(server.url(), QStringLiteral("1001"), messages, nullptr);
  window.show();
  QTest::mouseClick(window.showButton(), Qt::LeftButton);
  EXPECT_EQ(window.list()->topLevelItemCount(), 0);
  // Besides the empty list, the window's status line carries the not-found text.
  EXPECT_EQ(window.statusText(), QStringLiteral("Call Log Not Found"));
}

}  // namespace
