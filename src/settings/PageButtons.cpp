/*
 * Creates the Apply, OK and Cancel buttons for a settings page, and finds a page's push buttons by
 * their control id property.
 */
#include "settings/PageButtons.h"

#include <QHBoxLayout>
#include <QPushButton>

PageButtons makePageButtons(QWidget* page, const QString& okCaption) {
  const auto button = [page](const QString& caption, int controlId) {
    auto* push = new QPushButton(caption, page);
    push->setProperty("controlId", controlId);
    push->setAutoDefault(false);
    return push;
  };
  PageButtons buttons{button(QStringLiteral("Apply"), PageButtons::kApplyId),
                      button(okCaption, PageButtons::kOkId),
                      button(QStringLiteral("Cancel"), PageButtons::kCancelId), new QHBoxLayout};
  // The leading stretch pushes the three buttons to the right edge, in Apply, OK, Cancel order.
  buttons.row->addStretch();
  for (QPushButton* push : {buttons.apply, buttons.ok, buttons.cancel})
    buttons.row->addWidget(push);
  return buttons;
}

QPushButton* pageButton(const QWidget* page, int controlId) {
  // Searches every descendant push button of the page, not only this row.
  for (QPushButton* candidate : page->findChildren<QPushButton*>())
    if (candidate->property("controlId").toInt() == controlId) return candidate;
  return nullptr;
}
