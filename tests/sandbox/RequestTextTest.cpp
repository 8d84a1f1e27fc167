// Reading the softphone's unencoded queries and form bodies.

#include <gtest/gtest.h>

#include "RequestText.h"

namespace {

// Checks the helpers that pull values out of the softphone's requests, which arrive unencoded.
// Query values are matched by whole key, and the xmlData tail is taken whole, keeping its own '&'
// and '='. Percent-decoding leaves broken escapes alone, form bodies of both shapes the softphone
// posts are read, and tag values are found in XML text.
struct QueryCase {
  const char* query;
  const char* key;
  const char* value;
};

class QueryValueTest : public testing::TestWithParam<QueryCase> {};

// A key matches only as a whole field name up to its '='. A missing key and an empty value both
// give an empty string.
TEST_P(QueryValueTest, FindsTheWholeKeyOnly) {
  EXPECT_EQ(queryValue(GetParam().query, GetParam().key), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(
    Queries, QueryValueTest,
    testing::Values(QueryCase{"actionId=a&subscriberId=1001", "actionId", "a"},
                    QueryCase{"actionId=a&subscriberId=1001", "subscriberId", "1001"},
                    QueryCase{"xsubscriberId=9&subscriberId=1001", "subscriberId", "1001"},
                    QueryCase{"actionId=a&subscriberIdx=9", "subscriberId", ""},
                    QueryCase{"actionId=a&subscriberId=", "subscriberId", ""},
                    QueryCase{"", "actionId", ""}));

// Everything after xmlData= is the XML, including any '&' and '=' inside it. With no xmlData the
// result is empty.
TEST(XmlDataTest, KeepsAmpersandsAndEqualSignsOfTheXml) {
  EXPECT_EQ(
      xmlDataOf("actionId=add&subscriberId=1&xmlData=<?xml version=\"1.0\"?><name>A&B=C</name>"),
      "<?xml version=\"1.0\"?><name>A&B=C</name>");
  EXPECT_EQ(xmlDataOf("actionId=add&subscriberId=1"), "");
}

// An escape needs '%' and two hex digits, in either case. A lone '%', a '%' with one digit, or
// non-hex digits stay as written, and '+' is not turned into a space.
TEST(PercentDecodedTest, DecodesOnlyCompleteEscapes) {
  EXPECT_EQ(percentDecoded("Cy%20Dee%3Cx%3e"), "Cy Dee<x>");
  EXPECT_EQ(percentDecoded("100%"), "100%");
  EXPECT_EQ(percentDecoded("50%2"), "50%2");
  EXPECT_EQ(percentDecoded("%zz+"), "%zz+");
}

// A leading '&' does not disturb the first field, and a value splits only at its first '='. A
// repeated key keeps its first value, and values are percent-decoded.
TEST(ParseFormTest, ReadsBothBodyShapes) {
  auto configuration = parseForm("&sunzwnux=00-1A&vmyyehkq=1.0.7&tvnxsvts=kestrovi");
  EXPECT_EQ(configuration["sunzwnux"], "00-1A");
  EXPECT_EQ(configuration["tvnxsvts"], "kestrovi");
  auto balance = parseForm("xyhttbhv=1001&znwdgagf=p=w&tvnxsvts=balancer");
  EXPECT_EQ(balance["xyhttbhv"], "1001");
  EXPECT_EQ(balance["znwdgagf"], "p=w");
  EXPECT_EQ(parseForm("a=1&a=2")["a"], "1");
  EXPECT_EQ(parseForm("znwdgagf=a%26b%3Dc%20%25d")["znwdgagf"], "a&b=c %d");
}

// The closing tag is searched only after the opening one, so an earlier stray closing tag is
// ignored. An unclosed tag gives empty, and "<name>" is not found inside "<nickname>".
TEST(TagValueTest, SearchesTheClosingTagAfterTheOpeningOne) {
  EXPECT_EQ(tagValue("<seqno>4</seqno>", "seqno"), "4");
  EXPECT_EQ(tagValue("</name>x<name>y</name>", "name"), "y");
  EXPECT_EQ(tagValue("<name>open", "name"), "");
  EXPECT_EQ(tagValue("<nickname>n</nickname>", "name"), "");
}

}  // namespace
