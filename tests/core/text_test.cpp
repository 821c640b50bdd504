#include "core/text.h"

#include <gtest/gtest.h>

#include <string>


namespace kovra {
namespace {

TEST(TextTest, CopyCutsToTheFieldAndTerminates) {
  char16_t field[5];
  CopyText(field, u"abcdefgh");
  EXPECT_EQ(std::u16string(field), u"abcd");
  CopyText(field, u"ab");
  EXPECT_EQ(std::u16string(field), u"ab");
}

TEST(TextTest, AppendNeverRunsPastTheField) {
  char16_t field[8] = u"Note";
  AppendText(field, u"  12345");
  EXPECT_EQ(std::u16string(field), u"Note  1");
  AppendText(field, u"more");
  EXPECT_EQ(std::u16string(field), u"Note  1");
}

TEST(TextTest, AppendDecimalWritesPlainDigits) {
  char16_t field[32] = u"";
  AppendDecimal(field, 0);
  AppendText(field, u"/");
  AppendDecimal(field, 18446744073709551615ull);
  EXPECT_EQ(std::u16string(field), u"0/18446744073709551615");
}

TEST(TextTest, LengthWithinStopsAtTheBoundOfAnUnterminatedField) {
  const char16_t unterminated[3] = {u'a', u'b', u'c'};
  EXPECT_EQ(TextLengthWithin(unterminated, 3), 3u);
  EXPECT_EQ(TextLengthWithin(u"ab", 10), 2u);
}

TEST(TextTest, EqualsComparesWholeTexts) {
  EXPECT_TRUE(TextEquals(u"", u""));
  EXPECT_TRUE(TextEquals(u"abc", u"abc"));
  EXPECT_FALSE(TextEquals(u"abc", u"ab"));
  EXPECT_FALSE(TextEquals(u"ab", u"abc"));
}

}  // namespace
}  // namespace kovra
