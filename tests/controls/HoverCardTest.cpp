/*
 * Checks that a hover card attached to a tree widget appears over an item carrying hover text and
 * hides over an item without it. The card shows a title built by the caller's function and the
 * item's stored text. The fixture builds a shown 200x120 tree with two top-level items. restOn
 * sends a tooltip help event to an item's centre, the event Qt delivers when the mouse rests
 * there. Other cases check that markup is displayed as literal characters and that a timed card
 * closes by itself.
 */
#include <gtest/gtest.h>

#include <QHelpEvent>
#include <QLabel>
#include <QTest>
#include <QTreeWidget>

#include "controls/HoverCard.h"

namespace {

// A tree with one item that has a hover text and one that has none.
class HoverCardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tree.resize(200, 120);
    carded = new QTreeWidgetItem(QStringList{QStringLiteral("5551234")});
    // The stored text starts and ends with a newline, yet the first test expects card.text() to be
    // "Name  Ann\nNumber  5551234" without them.
    HoverCard::setHoverText(*carded, QStringLiteral("\nName  Ann\nNumber  5551234\n"));
    plain = new QTreeWidgetItem(QStringList{QStringLiteral("Dialed Calls")});
    tree.addTopLevelItems({carded, plain});
    tree.show();
    // An assertion in SetUp stops the test if the window is never exposed, because visualItemRect
    // and mapToGlobal need a shown, laid-out view.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree));
  }
  void restOn(QTreeWidgetItem* item) {
    const QPoint at = tree.visualItemRect(item).center();
    // The event goes to the viewport rather than the tree, because visualItemRect gives positions
    // in viewport coordinates.
    QHelpEvent event(QEvent::ToolTip, at, tree.viewport()->mapToGlobal(at));
    QApplication::sendEvent(tree.viewport(), &event);
  }

  QTreeWidget tree;
  QTreeWidgetItem* carded = nullptr;
  QTreeWidgetItem* plain = nullptr;
};

TEST_F(HoverCardTest, ShowsTheTitleAndTextOfTheItemUnderTheMouse) {
  HoverCard card(tree, [](const QTreeWidgetItem& item) { return item.text(0) + " card"; });
  restOn(carded);
  EXPECT_TRUE(card.isVisible());
  EXPECT_EQ(card.title(), QStringLiteral("5551234 card"));
  EXPECT_EQ(card.text(), QStringLiteral("Name  Ann\nNumber  5551234"));
  EXPECT_TRUE(carded->toolTip(0).isEmpty());  // no second, plain tooltip
  restOn(plain);
  EXPECT_FALSE(card.isVisible());
}

// Hover texts come from the operator and the contact file: shown as the
// characters they are, never as markup.
TEST_F(HoverCardTest, MarkupIsShownAsText) {
  const QString markup = QStringLiteral("<img src=/dev/zero><h1>Eve</h1>");
  HoverCard::setHoverText(*carded, markup);
  HoverCard card(tree, [&markup](const QTreeWidgetItem&) { return markup; });
  restOn(carded);
  ASSERT_TRUE(card.isVisible());
  EXPECT_EQ(card.title(), markup);
  EXPECT_EQ(card.text(), markup);
  for (const QLabel* label : card.findChildren<QLabel*>())
    if (!label->text().isEmpty()) EXPECT_EQ(label->textFormat(), Qt::PlainText);
  card.grab();
}

TEST_F(HoverCardTest, TimedCardGoesByItself) {
  HoverCard card(
      tree, [](const QTreeWidgetItem&) { return QStringLiteral("Ann"); }, 200, 50);
  restOn(carded);
  ASSERT_TRUE(card.isVisible());
  EXPECT_LE(card.width(), 200);
  QTRY_VERIFY_WITH_TIMEOUT(!card.isVisible(), 2000);
}

}  // namespace
