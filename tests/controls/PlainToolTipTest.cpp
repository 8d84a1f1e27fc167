// Qt reads a tooltip that looks like markup as rich text: such a text must
// reach the screen as the characters it is made of.

#include <gtest/gtest.h>

#include "controls/PlainToolTip.h"
#include "support/HostileTexts.h"

namespace {

TEST(PlainToolTip, ShowsHostileTextLiterallyAndLoadsNothing) {
  for (const QString& text : hostileTexts()) {
    const QString tip = plainToolTip(text);
    EXPECT_EQ(toolTipWords(tip), text.simplified()) << text.left(60).toStdString();
    EXPECT_FALSE(toolTipLoadsAnImage(tip)) << text.left(60).toStdString();
  }
}

TEST(PlainToolTip, LeavesTextWithoutMarkupAlone) {
  EXPECT_EQ(plainToolTip(QStringLiteral("\nName   2001\n")), QStringLiteral("\nName   2001\n"));
  EXPECT_EQ(plainToolTip(QString()), QString());
}

}  // namespace
