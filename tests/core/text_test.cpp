/*
 * Checks the helpers that write UTF-16 text into fixed arrays and the two that read it. The
 * writing calls pass no length, so the bound comes from the array's own type. Each of those tests
 * fills a small field, appends or copies past its end, and compares what remains up to the
 * terminator.
 */
#include "core/text.h"

#include <gtest/gtest.h>

#include <string>

namespace kovra {
namespace {

TEST(TextTest, CopyCutsToTheFieldAndTerminates) {
  // The field starts uninitialized, so CopyText has to write the terminator itself: 5 units hold
  // four letters and the zero.
  char16_t field[5];
  CopyText(field, u"abcdefgh");
  EXPECT_EQ(std::u16string(field), u"abcd");
  CopyText(field, u"ab");
  EXPECT_EQ(std::u16string(field), u"ab");
}

// A cut could end a field in the first half of a surrogate pair, which no reader can show.
TEST(TextTest, ACutNeverKeepsHalfACharacter) {
  struct Case {
    const char* why;
    std::u16string before;  // what the field of 5 units holds before the append
    std::u16string appended;
    std::u16string expected;
  };
  // Four of the 5 units can hold text. After "abc" one is free, so the two-unit U+1F600 is dropped
  // whole; after "ab" two are free, so it fits and the x is cut.
  const Case cases[] = {
      {"the pair would be cut after its first half", u"abc", u"\U0001F600", u"abc"},
      {"the pair fits whole", u"ab", u"\U0001F600x", u"ab\U0001F600"},
      {"the cut falls after the pair", u"a", u"\U0001F600xyz", u"a\U0001F600x"},
      {"a second half alone is kept as it stands", u"ab", u"\xDE00yz", u"ab\xDE00y"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    char16_t field[5];
    CopyText(field, c.before.c_str());
    AppendText(field, c.appended.c_str());
    EXPECT_EQ(std::u16string(field), c.expected);
  }
  char16_t copied[4];
  CopyText(copied, u"ab\U0001F600");
  EXPECT_EQ(std::u16string(copied), u"ab");
}

TEST(TextTest, AppendNeverRunsPastTheField) {
  char16_t field[8] = u"Note";
  AppendText(field, u"  12345");
  EXPECT_EQ(std::u16string(field), u"Note  1");
  // Seven units and the terminator already fill the field, so this append must change nothing.
  AppendText(field, u"more");
  EXPECT_EQ(std::u16string(field), u"Note  1");
}

TEST(TextTest, AppendDecimalWritesPlainDigits) {
  char16_t field[32] = u"";
  AppendDecimal(field, 0);
  AppendText(field, u"/");
  // The largest unsigned 64-bit value; passing through a signed type would print -1.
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
