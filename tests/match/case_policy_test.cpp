#include "match/case_policy.h"

#include <gtest/gtest.h>

#include <string>

#include "core/search_request.h"

namespace kovra {
namespace {

class CasePolicyTest : public ::testing::Test {
 protected:
  void TearDown() override { searchRequest.matchCase = 0; }
};

TEST_F(CasePolicyTest, MatchCaseDecidesTheSpellingOfEndings) {
  searchRequest.matchCase = 1;
  EXPECT_FALSE(FoldsCase());
  EXPECT_EQ(std::u16string(EndingForComparison(u".doc", u".DOC")), u".doc");
  searchRequest.matchCase = 0;
  EXPECT_TRUE(FoldsCase());
  EXPECT_EQ(std::u16string(EndingForComparison(u".doc", u".DOC")), u".DOC");
}

}  // namespace
}  // namespace kovra
