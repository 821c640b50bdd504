/*
 * Checks how searchRequest.matchCase steers the comparison helpers: at 0 texts are upper-cased and
 * the upper-case ending is chosen, at 1 both stay as written. The flag is global, and the fixture
 * resets it after the test.
 */
#include "match/case_policy.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "core/search_request.h"
#include "tests/match/case_policy_fixture.h"

namespace kovra {
namespace {

using CasePolicyTest = testing::CasePolicyFixture;

TEST_F(CasePolicyTest, MatchCaseDecidesWhetherTextsAndEndingsAreUpperCased) {
  struct Case {
    std::int32_t matchCase;
    bool folds;
    std::u16string folded;
    std::u16string ending;
  };
  const Case cases[] = {
      {0, true, u"REPORT.DOC CAF\u00c9", u".DOC"},
      {1, false, u"Report.doc caf\u00e9", u".doc"},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE("matchCase " + std::to_string(row.matchCase));
    searchRequest.matchCase = row.matchCase;
    EXPECT_EQ(FoldsCase(), row.folds);
    char16_t text[] = u"Report.doc caf\u00e9";
    FoldForComparison(text);  // in place, in the caller's buffer
    EXPECT_EQ(std::u16string(text), row.folded);
    // Both spellings are passed in and one is picked: the second while folding, the first
    // otherwise.
    EXPECT_EQ(std::u16string(EndingForComparison(u".doc", u".DOC")), row.ending);
  }
}

}  // namespace
}  // namespace kovra
