/*
 * Checks the wording of import results: the plural of counted nouns, and a summary that leaves out
 * further counts that are 0.
 */
#include "tools/import/import_result.h"

#include <gtest/gtest.h>

namespace kovra::import {
namespace {

TEST(ImportResultTest, CountsTakeThePluralTheyNeed) {
  struct Case {
    std::size_t count;
    const char* singular;
    const char* expected;
  };
  const Case cases[] = {
      {0, "contact", "0 contacts"}, {1, "contact", "1 contact"}, {2, "message", "2 messages"},
      {1, "entry", "1 entry"},      {3, "entry", "3 entries"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(Counted(c.count, c.singular), c.expected);
  }
}

TEST(ImportResultTest, SummaryNamesOnlyWhatHappened) {
  ImportResult result;
  result.ok = true;
  result.item = "event";
  // The imported count is named even when it is 0.
  EXPECT_EQ(Summary(result), "0 events imported");
  result.counts = {.imported = 1, .updated = 0, .unchanged = 4, .skipped = 2};
  EXPECT_EQ(Summary(result), "1 event imported, 4 unchanged, 2 skipped");
  ImportCounts more{.imported = 2, .updated = 3};
  // The counts add up field by field: 1 + 2 = 3 imported and 0 + 3 = 3 updated, while 4 unchanged
  // and 2 skipped stay, 12 in total.
  result.counts += more;
  EXPECT_EQ(Summary(result), "3 events imported, 3 updated, 4 unchanged, 2 skipped");
  EXPECT_EQ(result.counts.Total(), 12u);
}

}  // namespace
}  // namespace kovra::import
