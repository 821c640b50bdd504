#include "match/folding_matcher.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "core/search_request.h"
#include "match/case_policy.h"
#include "match/text_match.h"
#include "tests/match/case_policy_fixture.h"

namespace kovra {
namespace {

using FoldingMatcherTest = testing::CasePolicyFixture;

// Folding a unit as it is compared must answer exactly as folding the whole text in place and
// matching the copy: ASCII and other units, units the fold leaves alone, surrogates whole and
// halved, and phone numbers whose kept units run past the matcher's 50.
TEST_F(FoldingMatcherTest, AnswersAsMatchingACopyFoldedInPlace) {
  struct Case {
    const char* why;
    std::u16string text;
    std::u16string query;  // as the search holds it: folded when the case is folded
  };
  const std::u16string longNumber = u"(" + std::u16string(60, u'1') + u")-22";
  const Case cases[] = {
      {"ASCII letters fold", u"Meeting room", u"ROOM"},
      {"ASCII, case kept", u"Meeting room", u"room"},
      {"a pattern at the very end", u"abc", u"BC"},
      {"no occurrence", u"abc", u"ABD"},
      {"empty query", u"abc", u""},
      {"empty text", u"", u"A"},
      {"both empty", u"", u""},
      {"Latin-1 letters fold", u"caf\u00e9 cr\u00e8me", u"CAF\u00c9"},
      {"the sharp s stays", u"Stra\u00dfe", u"STRA\u00dfE"},
      {"the ligature stays", u"\ufb01le", u"\ufb01LE"},
      {"the dotless i folds to ASCII", u"\u0131stanbul", u"ISTANBUL"},
      {"the long s folds to ASCII", u"\u017fun", u"SUN"},
      {"Greek and Cyrillic fold", u"\u03b1\u03b2\u03b3 \u0434\u043e\u043c", u"\u0414\u041e\u041c"},
      {"iota subscript", u"\u1f80\u1fb3", u"\u1f88\u1fbc"},
      {"a surrogate pair matched whole", u"x\U0001F600y", u"X\U0001F600Y"},
      {"a lone high surrogate", u"a\xd83d", u"A\xd83d"},
      {"a lone low surrogate before the text", u"\xde00z", u"\xde00Z"},
      {"a partial pair does not run into the next unit", u"\U0001F600", u"\xd83d\xde01"},
      {"a phone number with punctuation", u"+1 (23) 45-67", u"1234567"},
      {"the query keeps its punctuation", u"+1 (23) 45-67", u"45-67"},
      {"only punctuation", u"(-) <+>", u"1"},
      {"kept units past 50 are not searched", longNumber, u"22"},
      {"kept units up to 50 are", longNumber, std::u16string(50, u'1')},
      {"letters in a number fold", u"0800-FLOWERS x", u"0800FLOWERSX"},
  };
  for (std::int32_t matchCase : {0, 1}) {
    searchRequest.matchCase = matchCase;
    for (const Case& row : cases) {
      SCOPED_TRACE(std::string(row.why) + ", matchCase " + std::to_string(matchCase));
      std::u16string folded = row.text;
      FoldForComparison(folded.data());
      FoldingMatcher matcher;
      EXPECT_EQ(matcher.Contains(row.text.c_str(), row.query.c_str()),
                FindText(folded.c_str(), row.query.c_str()) == 0);
      EXPECT_EQ(matcher.ContainsInPhoneNumber(row.text.c_str(), row.query.c_str()),
                FindInPhoneNumber(folded.c_str(), row.query.c_str()) == 0);
      for (char16_t unit : row.text) {
        char16_t alone[] = {unit, 0};
        FoldForComparison(alone);
        EXPECT_EQ(matcher.Fold(unit), alone[0]) << static_cast<int>(unit);
      }
    }
  }
}

// Every unit of the basic plane, one text each way: the lookup learns each unit once and
// must learn it as the platform folds it.
TEST_F(FoldingMatcherTest, FoldsEveryUnitAsThePlatformDoes) {
  for (std::int32_t matchCase : {0, 1}) {
    SCOPED_TRACE(matchCase);
    searchRequest.matchCase = matchCase;
    std::u16string units;
    for (std::uint32_t unit = 1; unit <= 0xFFFF; ++unit)
      units.push_back(static_cast<char16_t>(unit));
    std::u16string expected = units;
    FoldForComparison(expected.data());
    FoldingMatcher matcher;
    std::size_t differing = 0;
    for (std::size_t i = 0; i < units.size(); ++i)
      differing += matcher.Fold(units[i]) != expected[i];
    EXPECT_EQ(differing, 0u);
    EXPECT_EQ(matcher.Fold(0), 0);
  }
}

}  // namespace
}  // namespace kovra
