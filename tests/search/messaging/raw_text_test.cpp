#include "search/messaging/raw_text.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "core/search_request.h"
#include "match/case_policy.h"
#include "match/text_match.h"
#include "tests/search/messaging/messaging_fixture.h"

namespace kovra::testing {
namespace {

using RawTextFoldingTest = MessagingSearchTest;

// The lookup must fold every unit a raw text can hold exactly as the platform folds in place.
TEST_F(RawTextFoldingTest, FoldsEveryByteUnitAsThePlatformDoes) {
  std::u16string units;
  for (int byte = 1; byte < 256; ++byte) {
    units.push_back(static_cast<char16_t>(static_cast<std::int8_t>(byte)));
  }
  for (std::int32_t matchCase : {0, 1}) {
    SCOPED_TRACE(matchCase);
    searchRequest.matchCase = matchCase;
    std::u16string expected = units;
    FoldForComparison(expected.data());
    RawTextFolding folding;
    folding.Prepare();
    std::u16string folded = units;
    folding.Apply(folded.data(), folded.size());
    EXPECT_EQ(folded, expected);
  }
}

// The content scan passes over whole blocks of units: a hit must be found wherever it lies
// against a block's edges, and never past the end of the content.
TEST(RawTextContainsTest, FindsWhatFindTextFindsAcrossBlockEdges) {
  struct Case {
    const char* why;
    std::u16string text;
    std::u16string query;
    bool found;
  };
  const std::u16string a31(31, u'A');
  const std::u16string a64(64, u'A');
  const Case cases[] = {
      {"empty query, empty text", u"", u"", true},
      {"empty query", u"ABC", u"", true},
      {"empty text", u"", u"A", false},
      {"query longer than the text", u"AB", u"ABC", false},
      {"the whole text", u"ZQXJ", u"ZQXJ", true},
      {"at the start", u"ZQXJ" + a64, u"ZQXJ", true},
      {"at the very end", a64 + u"ZQXJ", u"ZQXJ", true},
      {"cut by the end", a64 + u"ZQX", u"ZQXJ", false},
      {"first unit last in a block", a31 + u"ZQXJ" + a64, u"ZQXJ", true},
      {"first unit first in a block", a31 + u"BZQXJ" + a64, u"ZQXJ", true},
      {"the tail shorter than a block", a64 + a31 + u"Z" + u"QXJ", u"ZQXJ", true},
      {"first unit everywhere, never the rest", std::u16string(100, u'Z'), u"ZQ", false},
      {"an overlapping start", a64 + u"ZZQXJ", u"ZQXJ", true},
      {"units of high bytes", a64 + u"\uFFC9\uFF80" + a31, u"\uFFC9\uFF80", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(RawTextContains(c.text.c_str(), c.text.size(), c.query.c_str()), c.found);
    EXPECT_EQ(FindText(c.text.c_str(), c.query.c_str()) == 0, c.found);
  }

  // Texts of few units of many lengths, so hits and near misses fall on every position.
  std::mt19937 random(13);
  const char16_t alphabet[] = {u'A', u'B', u'\uFFC1'};
  for (int round = 0; round < 2000; ++round) {
    std::u16string text(random() % 200, u'A');
    for (char16_t& unit : text)
      unit = alphabet[random() % std::size(alphabet)];
    std::u16string query(1 + random() % 4, u'A');
    for (char16_t& unit : query)
      unit = alphabet[random() % std::size(alphabet)];
    SCOPED_TRACE(round);
    ASSERT_EQ(RawTextContains(text.c_str(), text.size(), query.c_str()),
              FindText(text.c_str(), query.c_str()) == 0);
  }
}

}  // namespace
}  // namespace kovra::testing
