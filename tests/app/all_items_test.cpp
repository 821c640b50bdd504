/*
 * Checks how the hits of several searches are joined into one list and how a row of that list is
 * traced back to its block and record. Made-up tables replace the real searches: each block has
 * its own count and produces texts that name their block and index, so a wrong order or offset
 * shows in the text itself. The tests set the counts through Blocks, then call CombineRows or
 * FindCombinedHit. The last test looks at the real block table instead.
 */
#include "app/all_items.h"

#include <array>
#include <string>

#include "app/result_rows.h"
#include "app/result_tables.h"
#include "core/text.h"
#include "core/utf.h"

#include <gtest/gtest.h>

namespace kovra {
namespace {

// A block's table of hits made by the test: hit i of block B reads "B.i" with the Attribute
// "detail B.i", written by its composition.
template <int Block>
struct ListedTable {
  static inline std::int32_t count = 0;
  // One buffer per block, rewritten by each Subject call, so a returned text lasts only until the
  // next call for that block.
  static inline char16_t subject[16];
  static inline char16_t detail[400][24];

  // Detail stays empty for a record until this has run for it, so a filled Attribute shows that
  // the composition was called.
  static void Compose(std::int32_t i) {
    CopyText(detail[i], u"detail ");
    AppendText(detail[i], Subject(i));
  }
  static const char16_t* Subject(std::int32_t i) {
    subject[0] = 0;
    AppendDecimal(subject, Block);
    AppendText(subject, u".");
    AppendDecimal(subject, static_cast<std::uint64_t>(i));
    return subject;
  }
  static const char16_t* Detail(std::int32_t i) { return detail[i]; }
  // Holds the address of the count, which lets Blocks set the number of hits through the search
  // entry.
  static constexpr TypeSearch search = {nullptr, &count, Compose, Subject, Detail};
};

// Expands the sequence 0, 1, 2 and so on into one table address each, so an entry's index equals
// its block number.
template <int... Blocks>
CombinedBlocks AllBlocks(std::integer_sequence<int, Blocks...>) {
  return {&ListedTable<Blocks>::search...};
}

class AllItemsTest : public ::testing::Test {
 protected:
  // Every block listed, with these counts; blocks given as -1 take no part (null).
  CombinedBlocks Blocks(const std::array<std::int32_t, kCombinedBlockCount>& counts) {
    CombinedBlocks blocks = AllBlocks(std::make_integer_sequence<int, kCombinedBlockCount>());
    for (std::size_t b = 0; b < blocks.size(); ++b) {
      // A null entry stands for a block left out, which differs from a listed block with a count
      // of 0.
      if (counts[b] < 0) {
        blocks[b] = nullptr;
      } else {
        *blocks[b]->hitCount = counts[b];
      }
    }
    return blocks;
  }

  static std::vector<std::string> Subjects() {
    std::vector<std::string> subjects;
    for (std::int32_t i = 0; i < combinedResultCount; ++i) {
      subjects.push_back(Utf16ToUtf8(combinedResults[i].subjectText));
    }
    return subjects;
  }
};

TEST_F(AllItemsTest, ListsTheBlocksInTheirOrder) {
  EXPECT_EQ(CombineRows(Blocks({1, 1, 2, 1, 1, 1, 1})), 8);
  EXPECT_EQ(Subjects(),
            (std::vector<std::string>{"0.0", "1.0", "2.0", "2.1", "3.0", "4.0", "5.0", "6.0"}));
  // Row 3 follows one row of block 0, one of block 1 and the first of block 2, so it is record 1
  // of block 2.
  EXPECT_EQ(Utf16ToUtf8(combinedResults[3].detailText), "detail 2.1");

  // Without a phone line there are no SMS and no call blocks.
  EXPECT_EQ(CombineRows(Blocks({2, -1, 1, 1, 1, 1, -1})), 6);
  EXPECT_EQ(Subjects(), (std::vector<std::string>{"0.0", "0.1", "2.0", "3.0", "4.0", "5.0"}));
}

TEST_F(AllItemsTest, StopsAt300Rows) {
  // Block 0 fills rows 0 to 149, and block 1 gets the remaining 300 - 150 = 150 rows, its records
  // 0 to 149. The later blocks get none.
  EXPECT_EQ(CombineRows(Blocks({150, 200, 100, 100, 100, 200, 100})), kCombinedResultCapacity);
  const std::vector<std::string> subjects = Subjects();
  EXPECT_EQ(subjects[149], "0.149");
  EXPECT_EQ(subjects[150], "1.0");
  EXPECT_EQ(subjects[299], "1.149");
}

TEST_F(AllItemsTest, FindsTheBlockAndRecordOfARow) {
  struct Case {
    std::int32_t row;
    bool found;
    CombinedBlock block;
    std::int32_t record;
  };
  // The counts add up to 10, so rows 0 to 9 exist and 10 is the first beyond the end. Row 8 lies
  // past 3 documents and 2 SMS, which makes it task record 8 - 5 = 3; row 9 skips three empty
  // blocks.
  const std::array<std::int32_t, kCombinedBlockCount> withPhone = {3, 2, 4, 0, 0, 0, 1};
  const Case withPhoneCases[] = {
      {0, true, CombinedBlock::kDocuments, 0},
      {2, true, CombinedBlock::kDocuments, 2},
      {3, true, CombinedBlock::kSms, 0},
      {4, true, CombinedBlock::kSms, 1},
      {5, true, CombinedBlock::kTasks, 0},
      {8, true, CombinedBlock::kTasks, 3},
      {9, true, CombinedBlock::kCalls, 0},
      {10, false, {}, 0},
      {-1, false, {}, 0},
  };
  const CombinedBlocks blocks = Blocks(withPhone);
  for (const Case& c : withPhoneCases) {
    SCOPED_TRACE(c.row);
    CombinedHit hit{};
    ASSERT_EQ(FindCombinedHit(c.row, blocks, hit), c.found);
    if (!c.found)
      continue;
    EXPECT_EQ(hit.block, c.block);
    EXPECT_EQ(hit.recordIndex, c.record);
  }

  // Without a phone line the rows after the documents are tasks.
  CombinedHit hit{};
  // The absent SMS block takes up no rows, so row 3 is 3 - 3 = 0 within the tasks.
  ASSERT_TRUE(FindCombinedHit(3, Blocks({3, -1, 4, 0, 0, 0, -1}), hit));
  EXPECT_EQ(hit.block, CombinedBlock::kTasks);
  EXPECT_EQ(hit.recordIndex, 0);
}

TEST(AllItemsBlocksTest, TakeSmsAndCallsOnlyWithAPhoneLine) {
  const CombinedBlocks without = CombinedBlocksOf(false);
  EXPECT_EQ(without[static_cast<int>(CombinedBlock::kDocuments)], &kDocumentSearch);
  EXPECT_EQ(without[static_cast<int>(CombinedBlock::kSms)], nullptr);
  EXPECT_EQ(without[static_cast<int>(CombinedBlock::kCalls)], nullptr);
  const CombinedBlocks with = CombinedBlocksOf(true);
  EXPECT_EQ(with[static_cast<int>(CombinedBlock::kSms)], TypeSearchOf(SearchType::kSms));
  EXPECT_EQ(with[static_cast<int>(CombinedBlock::kCalls)], TypeSearchOf(SearchType::kPhoneCall));
}

}  // namespace
}  // namespace kovra
