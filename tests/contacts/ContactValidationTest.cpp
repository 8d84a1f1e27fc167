// The contact editor's checks: each failure with its message, in order.

#include <gtest/gtest.h>

#include "ContactFixtures.h"
#include "contacts/ContactValidation.h"

namespace {

// One table row: a single field of an otherwise valid form is overwritten with value, and message
// is the expected result, or nullptr when the form passes.
struct FormCase {
  const char* name;
  ContactRecord::Field field;
  QString value;
  const char* message;  // nullptr: accepted
};

class ContactForm : public ::testing::TestWithParam<FormCase> {};

// Each case starts from the same two-field contact and changes one field, so a message can only
// come from that field.
TEST_P(ContactForm, IsCheckedInOrder) {
  ContactRecord form = contact("Anna", "5551234");
  form.field(GetParam().field) = GetParam().value;
  const auto message = validateContact(form);
  if (GetParam().message)
    EXPECT_EQ(message, QString::fromUtf8(GetParam().message));
  else
    EXPECT_EQ(message, std::nullopt);
}

// 46 letters plus "@b.c" make exactly 50 characters, the longest email that passes; Email51 puts
// an 'x' in front to reach 51 and get the length message.
const QString k50 = QString(46, u'a') + QStringLiteral("@b.c");

// Spaces, plus signs, dashes and brackets all count as non-numeric. An email needs an @ with a dot
// somewhere after it, so "a.b@c" fails while "a@.b" and "a@b." pass, and an empty email passes.
INSTANTIATE_TEST_SUITE_P(
    Fields, ContactForm,
    ::testing::Values(
        FormCase{"NoName", ContactRecord::kName, "",
                 "UserName and Contact number can not be left blank"},
        FormCase{"NoNumber", ContactRecord::kMobile, "",
                 "UserName and Contact number can not be left blank"},
        FormCase{"MobileWithSpace", ContactRecord::kMobile, "555 1234",
                 "Mobile number should be numeric"},
        FormCase{"PhonePlus", ContactRecord::kPhone, "+4930", "Phone number should be numeric"},
        FormCase{"PagerDash", ContactRecord::kPager, "1-2", "Pager number should be numeric"},
        FormCase{"FaxBracket", ContactRecord::kFax, "(1)", "Fax should be numeric"},
        FormCase{"PincodeLetters", ContactRecord::kPincode, "AB1", "Pincode should be numeric"},
        FormCase{"Email50", ContactRecord::kEmail, k50, nullptr},
        FormCase{"Email51", ContactRecord::kEmail, u'x' + k50,
                 "Email address should be less than 50 characters"},
        FormCase{"City51", ContactRecord::kCity, QString(51, u'c'),
                 "City should be less than 50 characters"},
        FormCase{"Country51", ContactRecord::kCountry, QString(51, u'c'),
                 "Country should be less than 50 characters"},
        FormCase{"EmailWithoutAt", ContactRecord::kEmail, "a.b", "Email address not valid"},
        FormCase{"DotOnlyBeforeAt", ContactRecord::kEmail, "a.b@c", "Email address not valid"},
        FormCase{"DotRightAfterAt", ContactRecord::kEmail, "a@.b", nullptr},
        FormCase{"DotLast", ContactRecord::kEmail, "a@b.", nullptr},
        FormCase{"EmptyEmail", ContactRecord::kEmail, "", nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// The fourth fixture argument is the pager here; a pager alone meets the number rule, becomes the
// number to dial, and is the only line of the short hover text.
TEST(ContactFormNumbers, PagerAloneIsEnough) {
  ContactRecord form = contact("Pat", "", "", "777");
  EXPECT_EQ(validateContact(form), std::nullopt);
  EXPECT_EQ(form.diallingNumber(), "777");
  EXPECT_EQ(form.shortHoverText(), "\n     Pager           777    \n\n");
}

}  // namespace
