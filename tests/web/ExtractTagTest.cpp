/*
 * Checks ExtractTag, which returns the text between the first opening tag of a name and the first
 * closing one, or an empty string when either is missing or they are out of order.
 */
#include <gtest/gtest.h>

#include "QtPrinting.h"
#include "web/ExtractTag.h"

namespace {

struct TagCase {
  const char* text;
  const char* tag;
  const char* value;
};

class ExtractTagTest : public testing::TestWithParam<TagCase> {};

TEST_P(ExtractTagTest, TakesTheValueOfTheFirstPair) {
  const TagCase& c = GetParam();
  EXPECT_EQ(ExtractTag(QString::fromUtf8(c.text), QString::fromUtf8(c.tag)),
            QString::fromUtf8(c.value));
}

// Matching is case-sensitive, so <A> is not <a>. In <b>x</a><a>1</a> the first </a>, at index 4,
// lies before the <a> at index 8, which gives an empty result. In <a>1<a>2</a> the inner <a> stays
// part of the value.
INSTANTIATE_TEST_SUITE_P(
    Texts, ExtractTagTest,
    testing::Values(TagCase{"<a>1</a><a>2</a>", "a", "1"}, TagCase{"</a>x<a>", "a", ""},
                    TagCase{"<a>", "a", ""}, TagCase{"</a>", "a", ""}, TagCase{"", "a", ""},
                    TagCase{"<a></a>", "a", ""},
                    TagCase{"x<a> v &amp; w </a>y", "a", " v &amp; w "},
                    TagCase{"<A>1</A>", "a", ""},
                    TagCase{"<ip>1</ip><registrarip>2</registrarip>", "registrarip", "2"},
                    // The closing tag is searched from the start, not after the opening one.
                    TagCase{"<b>x</a><a>1</a>", "a", ""}, TagCase{"<a>é€</a>", "a", "é€"},
                    TagCase{"<a>1</a", "a", ""}, TagCase{"<a>1<a>2</a>", "a", "1<a>2"}));

// An embedded QChar(0) does not end the value, unlike the zero byte that ends a body in
// FetchUrlText.
TEST(ExtractTag, KeepsZeroCharactersInsideTheValue) {
  const QString text = QStringLiteral("<a>x") + QChar(0) + QStringLiteral("y</a>");
  EXPECT_EQ(ExtractTag(text, QStringLiteral("a")), QStringLiteral("x") + QChar(0) + u'y');
}

}  // namespace
