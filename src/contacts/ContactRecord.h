#pragma once

#include <QString>
#include <array>

// One contact: fourteen texts in the order of the file. `seqno` is never
// set, shown or stored.
struct ContactRecord {
  enum Field {
    kName,
    kNickname,
    kAddress,
    kAddressType,  // "HA" home, "OA" office
    kCity,
    kState,
    kCountry,
    kPincode,
    kPhone,
    kPager,
    kMobile,
    kFax,
    kEmail,
    kSeqno,
    kFieldCount
  };
  // The fields the file holds: all but `seqno`.
  static constexpr int kStoredFields = kSeqno;

  std::array<QString, kFieldCount> fields;

  const QString& name() const { return fields[kName]; }
  const QString& field(Field field) const { return fields[field]; }
  QString& field(Field field) { return fields[field]; }
  bool operator==(const ContactRecord&) const = default;

  // The number a call dials: mobile, else phone, else pager; may be empty.
  QString diallingNumber() const;
  // The tree's hover text after start-up and after the editor.
  QString shortHoverText() const;
  // The hover card after the filter rebuilt the tree.
  QString cardHoverText() const;
};
