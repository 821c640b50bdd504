#include "match/case_policy.h"

#include <gtest/gtest.h>

#include <string>

#include "core/search_request.h"
#include "tests/support/temp_device.h"

namespace kovra {
namespace {

class CasePolicyTest : public ::testing::Test {
 protected:
  void TearDown() override { searchRequest.matchCase = 0; }

  testing::TempDevice device_;  // the platform's upper-casing
};

TEST_F(CasePolicyTest, WithoutMatchCaseTextsAreFoldedToUpperCaseInPlace) {
  searchRequest.matchCase = 0;
  EXPECT_TRUE(FoldsCase());
  char16_t text[] = u"Report.doc caf\u00e9";
  FoldForComparison(text);
  EXPECT_EQ(std::u16string(text), u"REPORT.DOC CAF\u00c9");
  EXPECT_EQ(std::u16string(EndingForComparison(u".doc", u".DOC")), u".DOC");
}

TEST_F(CasePolicyTest, WithMatchCaseTextsKeepTheirCase) {
  searchRequest.matchCase = 1;
  EXPECT_FALSE(FoldsCase());
  char16_t text[] = u"Report.doc caf\u00e9";
  FoldForComparison(text);
  EXPECT_EQ(std::u16string(text), u"Report.doc caf\u00e9");
  EXPECT_EQ(std::u16string(EndingForComparison(u".doc", u".DOC")), u".doc");
}

}  // namespace
}  // namespace kovra
