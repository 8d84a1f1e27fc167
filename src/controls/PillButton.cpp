/*
 * Builds a skin button with the pill images for normal and hover, calls sizeToContent before the
 * caption is set, then draws the caption and sets the given tooltip.
 */
#include "controls/PillButton.h"

#include "controls/CButtonST.h"
#include "controls/SkinImages.h"

CButtonST* makePillButton(int controlId, const QString& caption, const QString& tooltip,
                          QWidget* parent) {
  auto* button = new CButtonST(controlId, parent);
  button->setBitmaps(skinimage::kPill, skinimage::kPillHover);
  button->sizeToContent();
  button->setText(caption);
  button->setCaptionShown(true);
  button->setTooltipText(tooltip);
  return button;
}
