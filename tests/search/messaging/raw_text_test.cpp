#include "search/messaging/raw_text.h"

#include <gtest/gtest.h>

#include <string>

#include "core/search_request.h"
#include "match/case_policy.h"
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

}  // namespace
}  // namespace kovra::testing
