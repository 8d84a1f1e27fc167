/*
 * Provides helpers for the contact tests: a gtest printer so failed QString comparisons show the
 * text, and a builder for a ContactRecord with a given name and numbers.
 */
#pragma once

#include <QString>
#include <QStringList>
#include <ostream>

#include "contacts/ContactRecord.h"

// Readable failure messages for Qt texts.
inline void PrintTo(const QString& text, std::ostream* out) {
  *out << '"' << text.toStdString() << '"';
}

// A contact with a name and the numbers given; the other fields filled so
// that a lost field shows.
inline ContactRecord contact(const char* name, const char* mobile = "", const char* phone = "",
                             const char* pager = "") {
  // The fields not taken from the arguments get fixed non-empty texts, so a reader or writer that
  // drops or swaps a field breaks the comparisons. Fields not set here keep the record's defaults.
  ContactRecord record;
  record.field(ContactRecord::kName) = QString::fromUtf8(name);
  record.field(ContactRecord::kNickname) = QStringLiteral("nick");
  record.field(ContactRecord::kAddress) = QStringLiteral("1 Main Street");
  record.field(ContactRecord::kAddressType) = QStringLiteral("OA");
  record.field(ContactRecord::kCity) = QStringLiteral("Springfield");
  record.field(ContactRecord::kState) = QStringLiteral("State");
  record.field(ContactRecord::kCountry) = QStringLiteral("Country");
  record.field(ContactRecord::kPincode) = QStringLiteral("12345");
  record.field(ContactRecord::kPhone) = QString::fromUtf8(phone);
  record.field(ContactRecord::kPager) = QString::fromUtf8(pager);
  record.field(ContactRecord::kMobile) = QString::fromUtf8(mobile);
  record.field(ContactRecord::kFax) = QStringLiteral("555");
  record.field(ContactRecord::kEmail) = QStringLiteral("a@b.c");
  return record;
}
