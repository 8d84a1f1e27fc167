/*
 * Derives a contact's dialled number and its two hover texts from its fields. Each one picks the
 * first non-empty number of mobile, phone and pager.
 */
#include "contacts/ContactRecord.h"

QString ContactRecord::diallingNumber() const {
  for (Field field : {kMobile, kPhone, kPager})
    if (!fields[field].isEmpty()) return fields[field];
  return {};
}

QString ContactRecord::shortHoverText() const {
  if (!fields[kMobile].isEmpty())
    return QStringLiteral("\n     Mobile           ") + fields[kMobile] +
           QStringLiteral("    \n\n");
  if (!fields[kPhone].isEmpty())
    return QStringLiteral("\n     Phone           ") + fields[kPhone] + QStringLiteral("    \n\n");
  // Reached when both mobile and phone are empty, whatever the pager holds.
  return QStringLiteral("\n     Pager           ") + fields[kPager] + QStringLiteral("    \n\n");
}

QString ContactRecord::cardHoverText() const {
  QString number;
  if (!fields[kMobile].isEmpty())
    number = QStringLiteral("\nMobile       ") + fields[kMobile];
  else if (!fields[kPhone].isEmpty())
    number = QStringLiteral("\nPhone       ") + fields[kPhone];
  else
    number = QStringLiteral("\nPager      ") + fields[kPager];
  // The padding inside the labels lines up the values in the card.
  return QStringLiteral("\nNAME        ") + fields[kName] + number +
         QStringLiteral("\nEmail         ") + fields[kEmail] + QStringLiteral("\nCountry    ") +
         fields[kCountry] + QStringLiteral("\n");
}
