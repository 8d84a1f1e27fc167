/*
 * Checks a contact form in a fixed order and returns the first failing message. A name and a
 * number come first, then the numeric fields, then the lengths, then the form of the email.
 */
#include "contacts/ContactValidation.h"

#include "platform/Text.h"

namespace {

constexpr int kMaxTextLength = 50;

bool plausibleEmail(const QString& email) {
  const qsizetype at = email.indexOf(u'@');
  return at >= 0 && email.indexOf(u'.', at + 1) >= 0;
}

}  // namespace

std::optional<QString> validateContact(const ContactRecord& form) {
  using F = ContactRecord::Field;
  const auto& f = form.fields;
  // At least one of mobile, pager and phone must be filled.
  if (f[F::kName].isEmpty() ||
      (f[F::kMobile].isEmpty() && f[F::kPager].isEmpty() && f[F::kPhone].isEmpty()))
    return QStringLiteral("UserName and Contact number can not be left blank");
  const struct {
    F field;
    const char* message;
  } numeric[] = {
      {F::kMobile, "Mobile number should be numeric"},
      {F::kPhone, "Phone number should be numeric"},
      {F::kPager, "Pager number should be numeric"},
      {F::kFax, "Fax should be numeric"},
      {F::kPincode, "Pincode should be numeric"},
  };
  for (const auto& check : numeric)
    if (!text::isDigits(f[check.field])) return QString::fromUtf8(check.message);
  const struct {
    F field;
    const char* message;
  } bounded[] = {
      {F::kEmail, "Email address should be less than 50 characters"},
      {F::kCity, "City should be less than 50 characters"},
      {F::kCountry, "Country should be less than 50 characters"},
  };
  for (const auto& check : bounded)
    if (f[check.field].size() > kMaxTextLength) return QString::fromUtf8(check.message);
  // An empty email passes.
  if (!f[F::kEmail].isEmpty() && !plausibleEmail(f[F::kEmail]))
    return QStringLiteral("Email address not valid");
  return std::nullopt;
}
